#include "QtPreview.h"

#include "platform/StandardError.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTimerEvent>

#include <cmath>

static int fail(const QString &reason)
{
    StandardError::writeLine(reason);
    return 1;
}

QtPreview::QtPreview(const HostWindow &pane, QWidget *parent)
    : QtStick(parent)
    , m_pane(pane)
{
    setWindowFlags(Qt::FramelessWindowHint);
    followPane(m_pane.state());
    QCoreApplication::instance()->installNativeEventFilter(this);
}

QtPreview::~QtPreview()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool QtPreview::adopt()
{
    // Watched before anything is asked of it: once the pane has gone, the news comes before
    // any complaint about our window that went with it.
    m_pane.watch();
    if (!m_pane.adopt(face()->winId()))
        return false;
    followPane(m_pane.state());
    m_paneCheck.start(paneCheckMs, Qt::CoarseTimer, this);
    return true;
}

int QtPreview::run(const QString &hostHandleText, const std::function<void(QtStick &)> &adjust)
{
    if (!HostWindow::platformCanHost())
        return fail(QStringLiteral("Pellorin: this display cannot host a preview in another program's window"));
    const HostWindow pane = HostWindow::fromText(hostHandleText);
    if (!pane.canBeWindow())
        return fail(QStringLiteral("Pellorin: \"%1\" cannot name a window").arg(hostHandleText));
    if (!waitForPane(pane))
        return fail(QStringLiteral("Pellorin: no window %1 appeared").arg(hostHandleText));

    QtPreview preview(pane);
    if (adjust)
        adjust(preview);
    if (!preview.adopt()) {
        // A pane that went while the preview started has ended it as it ends any preview.
        if (!pane.exists())
            return 0;
        return fail(QStringLiteral("Pellorin: window %1 cannot hold the preview").arg(hostHandleText));
    }
    preview.face()->show();
    return QApplication::exec();
}

// The host may start us before its pane exists, but a handle that never names a window
// must not keep the program waiting for ever.
bool QtPreview::waitForPane(const HostWindow &pane)
{
    if (pane.exists())
        return true;
    const QDeadlineTimer deadline(paneWaitMs);
    QEventLoop loop;
    QTimer search;
    connect(&search, &QTimer::timeout, &loop, [&] {
        if (pane.exists())
            loop.exit(1);
        else if (deadline.hasExpired())
            loop.exit(0);
    });
    search.start(paneSearchMs);
    return loop.exec() == 1;
}

// The pane's size is in device pixels; the widget's in Qt's logical pixels, rounded up so
// that the preview covers the pane whatever the scale. Qt takes our window for a top-level
// one and reads its position on the screen as the pane's: a plain resize would move the
// preview by that much inside the pane where Qt scales.
void QtPreview::followPane(const HostWindow::State &pane)
{
    const QSize device = pane.clientSize;
    const qreal ratio = face()->devicePixelRatioF();
    const QSize size = device.isValid() ? QSize(int(std::ceil(device.width() / ratio)), int(std::ceil(device.height() / ratio)))
                                        : fallbackSize();
    face()->setGeometry(QRect(QPoint(0, 0), size));
    setAnimating(pane.shown);
}

void QtPreview::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_paneCheck.timerId()) {
        QtStick::timerEvent(event);
        return;
    }
    const HostWindow::State pane = m_pane.state();
    if (pane.exists)
        followPane(pane);
    else
        endWithPane();
}

void QtPreview::endWithPane()
{
    HostWindow::forgetChild();
    QCoreApplication::quit();
}

bool QtPreview::nativeEventFilter(const QByteArray &eventType, void *message, NativeEventResult *)
{
    switch (m_pane.changeIn(eventType, message)) {
    case HostWindow::NoChange:
        return false;
    case HostWindow::Resized:
    case HostWindow::Shown:
    case HostWindow::Hidden:
        followPane(m_pane.state());
        return false;
    case HostWindow::Destroyed:
        endWithPane();
        return true;
    }
    return false;
}
