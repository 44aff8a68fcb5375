#include "QtMain.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScreen>
#include <QSharedPointer>

QtMain::QtMain(QWidget *parent)
    : QtStick(parent)
{
    setCursor(QCursor(Qt::BlankCursor));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

int QtMain::run(const QList<QScreen *> &screens)
{
    // Nothing could ever end a saver that has no window to take the user's input.
    if (screens.isEmpty())
        return 1;

    QList<QSharedPointer<QtMain>> windows;
    for (QScreen *screen : screens) {
        windows.append(QSharedPointer<QtMain>::create());
        // Without a window manager a full-screen request does not move or resize the
        // window, so it is put on its screen first.
        windows.last()->face()->setGeometry(screen->geometry());
    }
    for (const auto &window : qAsConst(windows))
        window->face()->showFullScreen();

    const int result = QApplication::exec();
    // The screens come back before the scenes and their contexts are taken apart.
    for (const auto &window : qAsConst(windows))
        window->face()->hide();
    QGuiApplication::sync();
    return result;
}

void QtMain::keyPressEvent(QKeyEvent *event)
{
    QtStick::keyPressEvent(event);
    // The framebuffer may carry an alpha channel that is zero where nothing was drawn; a
    // snapshot is opaque, whatever format a pasting program asks for.
    if (event->key() == Qt::Key_S)
        QGuiApplication::clipboard()->setImage(picture().convertToFormat(QImage::Format_RGB32), QClipboard::Clipboard);
    else
        QCoreApplication::quit();
}

void QtMain::mousePressEvent(QMouseEvent *event)
{
    QtStick::mousePressEvent(event);
    QCoreApplication::quit();
}

// A saver must survive the small jitter of a desk or a mouse settling after the saver
// starts, so the first eleven movements are absorbed.
void QtMain::mouseMoveEvent(QMouseEvent *event)
{
    QtStick::mouseMoveEvent(event);
    if (m_moves++ > 10)
        QCoreApplication::quit();
}
