#include "HostWindow.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <xcb/xcb.h>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QX11Info>
#endif

#include <cstdlib>
#include <memory>

// Every request goes through Qt's own connection and collects its error itself, so a
// window that has gone away is an answer here, not an error that reaches Qt.

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
static Reply<T> reply(T *pointer)
{
    return Reply<T>(pointer, &std::free);
}

// Qt's own connection, where Qt runs on X11.
static xcb_connection_t *connection()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
#else
    return QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
#endif
}

HostWindow HostWindow::fromText(const QString &text)
{
    bool read = false;
    const QString hexadecimal = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2) : QString();
    const qulonglong handle = hexadecimal.isEmpty() ? text.toULongLong(&read, 10) : hexadecimal.toULongLong(&read, 16);
    return HostWindow(read ? quintptr(handle) : 0);
}

// The root window of the display's first screen, Qt's default screen.
HostWindow HostWindow::desktop()
{
    xcb_connection_t *c = connection();
    return HostWindow(c ? xcb_setup_roots_iterator(xcb_get_setup(c)).data->root : 0);
}

bool HostWindow::hostsSpeakOptions()
{
    return true;
}

bool HostWindow::platformCanHost()
{
    return connection() != nullptr;
}

// X window ids are 29-bit numbers; 0 is None.
bool HostWindow::canBeWindow() const
{
    return m_handle != 0 && m_handle <= 0x1fffffff && connection();
}

static Reply<xcb_get_window_attributes_reply_t> attributes(quintptr handle)
{
    xcb_connection_t *c = connection();
    xcb_generic_error_t *error = nullptr;
    auto answer = reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(handle)), &error));
    std::free(error);
    return answer;
}

static Reply<xcb_get_geometry_reply_t> geometry(quintptr handle)
{
    xcb_connection_t *c = connection();
    xcb_generic_error_t *error = nullptr;
    auto answer = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_drawable_t(handle)), &error));
    std::free(error);
    return answer;
}

bool HostWindow::exists() const
{
    return canBeWindow() && attributes(m_handle);
}

// Both questions go out before either answer is awaited: one round trip to the server.
HostWindow::State HostWindow::state() const
{
    if (!canBeWindow())
        return State();
    xcb_connection_t *c = connection();
    const xcb_get_window_attributes_cookie_t attributesAsked = xcb_get_window_attributes(c, xcb_window_t(m_handle));
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(c, xcb_drawable_t(m_handle));
    xcb_generic_error_t *error = nullptr;
    const auto attributes = reply(xcb_get_window_attributes_reply(c, attributesAsked, &error));
    std::free(error);
    error = nullptr;
    const auto size = reply(xcb_get_geometry_reply(c, geometryAsked, &error));
    std::free(error);
    State state;
    state.exists = attributes != nullptr;
    state.shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    if (size)
        state.clientSize = QSize(size->width, size->height);
    return state;
}

QRect HostWindow::screenGeometry() const
{
    if (!canBeWindow())
        return QRect();
    const auto size = geometry(m_handle);
    if (!size)
        return QRect();
    xcb_connection_t *c = connection();
    xcb_generic_error_t *error = nullptr;
    const auto place = reply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t(m_handle), size->root, 0, 0), &error));
    std::free(error);
    return place ? QRect(place->dst_x, place->dst_y, size->width, size->height) : QRect();
}

// The server refuses a child whose parent cannot show it (an input-only window), or a
// parent that has gone.
bool HostWindow::adopt(WId child) const
{
    if (!canBeWindow())
        return false;
    xcb_connection_t *c = connection();
    xcb_generic_error_t *error =
        xcb_request_check(c, xcb_reparent_window_checked(c, xcb_window_t(child), xcb_window_t(m_handle), 0, 0));
    std::free(error);
    return error == nullptr;
}

// Qt writes WM_TRANSIENT_FOR from the window's transient parent, the host, as it shows it.
void HostWindow::own(WId) const
{
}

// X has no disabled windows: the dialog marks itself transient for the host instead.
void HostWindow::setEnabled(bool) const
{
}

void HostWindow::watch() const
{
    if (!canBeWindow())
        return;
    xcb_connection_t *c = connection();
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(xcb_request_check(
        c, xcb_change_window_attributes_checked(c, xcb_window_t(m_handle), XCB_CW_EVENT_MASK, &mask)));
}

HostWindow::Change HostWindow::changeIn(const QByteArray &eventType, void *message) const
{
    if (eventType != "xcb_generic_event_t")
        return NoChange;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        return configure->window == m_handle ? Resized : NoChange;
    }
    case XCB_MAP_NOTIFY:
        return reinterpret_cast<const xcb_map_notify_event_t *>(event)->window == m_handle ? Shown : NoChange;
    case XCB_UNMAP_NOTIFY:
        return reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window == m_handle ? Hidden : NoChange;
    case XCB_DESTROY_NOTIFY:
        return reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window == m_handle ? Destroyed : NoChange;
    }
    return NoChange;
}

namespace {
// Qt still takes the child for its own, and asks the server to draw into it, change, hide
// and destroy it, and to make and use what drawing needs; the server answers that no such
// window, drawable or graphics context exists. The program is ending: no answer of the
// server's is reported any more.
class ForgottenChild : public QObject, public QAbstractNativeEventFilter
{
public:
    ForgottenChild() : QObject(QCoreApplication::instance()) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, NativeEventResult *) override
    {
        return eventType == "xcb_generic_event_t" && static_cast<const xcb_generic_event_t *>(message)->response_type == 0;
    }
};
}

void HostWindow::forgetChild()
{
    QCoreApplication::instance()->installNativeEventFilter(new ForgottenChild);
}
