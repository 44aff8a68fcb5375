#include "QtMain.h"

#include "platform/DesktopSession.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QSharedPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

QtMain::QtMain(QWidget *parent)
    : QtStick(parent)
{
    setCursor(QCursor(Qt::BlankCursor));
    // A window that a click gives the focus asks the window system for it, which on Wayland
    // the compositor alone gives (and Qt says so at each click): there clicks give none.
    setFocusPolicy(DesktopSession::canActivateWindows() ? Qt::StrongFocus : Qt::TabFocus);
    setMouseTracking(true);
}

// Without a window manager a full-screen request does not move or resize the window, so it
// is put on its screen first. It is made for its screen, which Qt 6 takes from the geometry
// of a widget not yet made: on Wayland a window made for another screen keeps that screen's
// scale, and the OpenGL view would draw a part of the output, or at a lower resolution.
// Once made, it is told its screen too, not left to guess it from the geometry: a screen
// that appears may at first overlap another, and where Qt scales, a window's place in the
// screen's pixels is reckoned from the screen Qt takes it to be on.
void QtMain::cover(QScreen *screen)
{
    m_screen = screen;
    face()->setGeometry(screen->geometry());
    face()->winId();
    face()->windowHandle()->setScreen(screen);
    face()->setGeometry(screen->geometry());
    connect(screen, &QScreen::geometryChanged, this, [this](const QRect &geometry) { face()->setGeometry(geometry); });
}

// As QWidget::showFullScreen, but the focus is asked for only where a window may ask.
void QtMain::showCovering()
{
    face()->setWindowState(Qt::WindowFullScreen);
    face()->show();
    restWhileUnexposed();
    if (DesktopSession::canActivateWindows())
        face()->activateWindow();
}

namespace {
// The saver's windows, one for each screen, for as long as the screens last.
class ScreenWindows : public QObject
{
public:
    ScreenWindows(const QList<QScreen *> &screens, const std::function<void(QtMain &)> &prepare)
        : m_prepare(prepare)
    {
        for (QScreen *screen : screens)
            add(screen);
        for (const auto &window : qAsConst(m_windows))
            window->showCovering();
        DesktopSession::closeOverview();
        connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
            add(screen);
            m_windows.last()->showCovering();
        });
        connect(qApp, &QGuiApplication::screenRemoved, this, &ScreenWindows::remove);
        m_release.setSingleShot(true);
        connect(&m_release, &QTimer::timeout, this, [this] { m_gone.clear(); });
        m_remake.setSingleShot(true);
        connect(&m_remake, &QTimer::timeout, this, &ScreenWindows::remakeChanged);
    }

    // The screens come back before the scenes and their contexts are taken apart.
    ~ScreenWindows() override
    {
        for (const auto &window : qAsConst(m_windows))
            window->face()->hide();
        QGuiApplication::sync();
    }

private:
    void add(QScreen *screen)
    {
        connect(screen, &QScreen::geometryChanged, this, [this, screen] { follow(screen); });
        make(screen);
    }

    void make(QScreen *screen)
    {
        m_windows.append(QSharedPointer<QtMain>::create());
        m_windows.last()->cover(screen);
        if (m_prepare)
            m_prepare(*m_windows.last());
    }

    QList<QSharedPointer<QtMain>>::iterator covering(QScreen *screen)
    {
        return std::find_if(m_windows.begin(), m_windows.end(),
                            [screen](const auto &window) { return window->coveredScreen() == screen; });
    }

    // The window goes once the event loop comes round: Qt may be delivering its events.
    void takeOut(QList<QSharedPointer<QtMain>>::iterator window)
    {
        (*window)->face()->hide();
        m_gone.append(*window);
        m_windows.erase(window);
        m_release.start(0);
    }

    // A screen whose scale changes changes its geometry in Qt's pixels. On Wayland Qt gives a
    // window the scale its screen has as the window is made, and keeps it: the window would
    // go on drawing at the old scale, enlarged or shrunk. And a compositor that lays its
    // outputs out anew may move the windows of those that moved (mutter does). There the
    // window of a screen that changes is made anew, once every screen has its new place.
    void follow(QScreen *screen)
    {
        const auto window = covering(screen);
        if (window == m_windows.end() || !(*window)->face()->windowHandle())
            return;
        const qreal ratio = (*window)->face()->windowHandle()->devicePixelRatio();
        if (!DesktopSession::isWayland() && qFuzzyCompare(ratio, screen->devicePixelRatio()))
            return;
        if (!m_changed.contains(screen))
            m_changed.append(screen);
        m_remake.start(0);
    }

    void remakeChanged()
    {
        for (const QPointer<QScreen> &screen : std::exchange(m_changed, {})) {
            if (!screen)
                continue;
            const auto window = covering(screen);
            if (window == m_windows.end())
                continue;
            takeOut(window);
            make(screen);
            m_windows.last()->showCovering();
        }
    }

    // Qt is taking the screen apart as it says so: the window goes once the event loop comes
    // round, and the focus must end on a window that stays, which Qt may not know yet. Where
    // windows cannot ask for the focus (Wayland), those that stay are shown anew, so that the
    // compositor puts them above what it moved onto their outputs and gives one the focus.
    void remove(QScreen *screen)
    {
        const auto window = covering(screen);
        if (window == m_windows.end())
            return;
        takeOut(window);
        if (m_windows.isEmpty())
            return;
        if (!DesktopSession::canActivateWindows()) {
            for (const auto &window : qAsConst(m_windows)) {
                window->face()->hide();
                window->showCovering();
            }
            return;
        }
        const auto active = std::find_if(m_windows.begin(), m_windows.end(),
                                         [](const auto &window) { return window->face()->isActiveWindow(); });
        (active != m_windows.end() ? *active : m_windows.first())->face()->activateWindow();
    }

    std::function<void(QtMain &)> m_prepare;
    QList<QSharedPointer<QtMain>> m_windows;
    QList<QSharedPointer<QtMain>> m_gone;
    QTimer m_release;
    QList<QPointer<QScreen>> m_changed;
    QTimer m_remake;
};
}

int QtMain::run(const QList<QScreen *> &screens, const std::function<void(QtMain &)> &prepare)
{
    // Nothing could ever end a saver that has no window to take the user's input.
    if (screens.isEmpty())
        return 1;

    const ScreenWindows windows(screens, prepare);
    return QApplication::exec();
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
