// An ordinary window of another program, filled white, for the saver's surfaces to cover or
// to stay beneath: full screen with --full-screen, on the output named after it if one is,
// else of the size given (W H), asking for the keyboard with --activate after them, as a
// dialog that opens does. The window is made for its screen from the start: one moved
// there once made keeps the scale of the screen it was made for.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

namespace {
class WhiteWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::white); }
};
}

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    WhiteWindow window;
    if (arguments.value(1) == QLatin1String("--full-screen")) {
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen->name() == arguments.value(2)) {
                window.setScreen(screen);
                window.setGeometry(screen->geometry());
            }
        }
        window.showFullScreen();
    } else {
        window.resize(arguments.value(1).toInt(), arguments.value(2).toInt());
        window.show();
        if (arguments.value(3) == QLatin1String("--activate"))
            window.requestActivate();
    }
    return QGuiApplication::exec();
}
