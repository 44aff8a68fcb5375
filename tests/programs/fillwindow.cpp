// An ordinary window of another program, filled white, for the saver's surfaces to cover or
// to stay beneath: full screen with --full-screen, on the output named after it if one is,
// else of the size given (W H).
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QWidget window;
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    if (arguments.value(1) == QLatin1String("--full-screen")) {
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen->name() == arguments.value(2)) {
                window.winId();
                window.windowHandle()->setScreen(screen);
                window.setGeometry(screen->geometry());
            }
        }
        window.setWindowState(Qt::WindowFullScreen);
    } else {
        window.resize(arguments.value(1).toInt(), arguments.value(2).toInt());
    }
    window.show();
    return QApplication::exec();
}
