#include "QtPreview.h"

#include <QApplication>
#include <QThread>

QtPreview::QtPreview(const QString &hostHandleText, QWidget *parent)
    : QtStick(parent)
    , m_hostWindow(quintptr(hostHandleText.toLongLong(nullptr, 10)))
{
    setWindowFlags(Qt::FramelessWindowHint);
    m_hostWindow.adopt(winId());
    const QSize paneSize = m_hostWindow.clientSize();
    move(0, 0);
    resize(paneSize.isValid() ? paneSize : fallbackSize());
}

int QtPreview::run(const QString &hostHandleText)
{
    QtPreview *preview = new QtPreview(hostHandleText);
    preview->show();
    const int result = preview->m_paneFound ? QApplication::exec() : 1;
    delete preview;
    return result;
}

// The pane may not exist yet when the host starts us, but a handle that never names a
// window must not keep the program waiting for ever.
bool QtPreview::waitForPane() const
{
    if (m_hostWindow.handle() == 0)
        return false;
    for (int waited = 0; !m_hostWindow.exists(); waited += 500) {
        if (waited >= paneWaitMs)
            return false;
        QThread::msleep(500);
    }
    return true;
}

void QtPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_paneFound = waitForPane();
    if (!m_paneFound) {
        // With no pane to live in, the window must not appear on the desktop instead.
        setAttribute(Qt::WA_DontShowOnScreen);
        return;
    }
    startTimer(1000, Qt::CoarseTimer);
}

void QtPreview::timerEvent(QTimerEvent *event)
{
    QtStick::timerEvent(event);
    if (!m_hostWindow.exists())
        QCoreApplication::quit();
}
