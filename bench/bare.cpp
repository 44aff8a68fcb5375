// The floor of our architecture for start-up and memory: a Qt program that shows one
// full-screen OpenGL widget with the saver's surface format and only clears it, in grey so
// that its first frame shows.
#include "BareWidget.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    BareWidget widget;
    widget.setClearColor(QColor(64, 64, 64));
    widget.setGeometry(QGuiApplication::primaryScreen()->geometry());
    widget.showFullScreen();
    return QApplication::exec();
}
