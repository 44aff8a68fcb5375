#include "HostWindow.h"

#include <QX11Info>
#include <xcb/xcb.h>

#include <cstdlib>

// Every request goes through Qt's own connection and collects its error itself, so a
// window that has gone away is an answer here, not an error that reaches Qt.

// X window ids are 29-bit numbers; 0 is None.
static bool isWindowId(quintptr handle)
{
    return handle != 0 && handle <= UINT32_MAX;
}

bool HostWindow::exists() const
{
    if (!isWindowId(m_handle))
        return false;
    xcb_connection_t *connection = QX11Info::connection();
    xcb_generic_error_t *error = nullptr;
    auto *reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(m_handle)), &error);
    std::free(error);
    std::free(reply);
    return reply != nullptr;
}

QSize HostWindow::clientSize() const
{
    if (!isWindowId(m_handle))
        return QSize();
    xcb_connection_t *connection = QX11Info::connection();
    xcb_generic_error_t *error = nullptr;
    auto *reply = xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, xcb_drawable_t(m_handle)), &error);
    std::free(error);
    if (!reply)
        return QSize();
    const QSize size(reply->width, reply->height);
    std::free(reply);
    return size;
}

void HostWindow::adopt(WId child) const
{
    if (!isWindowId(m_handle))
        return;
    xcb_connection_t *connection = QX11Info::connection();
    std::free(xcb_request_check(connection,
                                xcb_reparent_window_checked(connection, xcb_window_t(child),
                                                            xcb_window_t(m_handle), 0, 0)));
}
