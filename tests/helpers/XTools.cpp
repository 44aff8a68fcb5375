/*
 * Asks an X server about its windows, properties and screens, and feeds it made-up keyboard and
 * mouse input. Each question is a request followed at once by a blocking wait for its reply, and a
 * missing reply becomes an empty value, a null rectangle or 0. The window searches build on one
 * another: children of the root are narrowed to the viewable ones, then matched by a property.
 * Input requests have no reply to wait for, so they are flushed instead.
 */
#include "XTools.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/socket.h>

namespace {
// xcb hands out replies allocated with malloc, so they must be released with free() and not
// delete.
template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T>
Reply<T> reply(T *pointer)
{
    return Reply<T>(pointer, &std::free);
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // The 0 lets the server create a name it does not know yet, so a missing atom means that the
    // request itself failed.
    auto answer = reply(xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}
}

XTools::XTools()
    : m_connection(xcb_connect(nullptr, nullptr))
    , m_root(xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root)
{
}

XTools::~XTools()
{
    xcb_disconnect(m_connection);
}

qint64 XTools::serverProcess() const
{
    ucred peer{};
    socklen_t size = sizeof peer;
    // The kernel records who is at the other end of a local socket, so no X request is needed
    // here.
    if (getsockopt(xcb_get_file_descriptor(m_connection), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return 0;
    return peer.pid;
}

QList<quint32> XTools::children(quint32 window) const
{
    QList<quint32> result;
    auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    if (!tree)
        return result;
    const xcb_window_t *ids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        result.append(ids[i]);
    return result;
}

quint32 XTools::parent(quint32 window) const
{
    auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    return tree ? tree->parent : 0;
}

QList<quint32> XTools::mappedTopLevels() const
{
    QList<quint32> result;
    for (quint32 window : children(m_root)) {
        auto attributes = reply(xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        // Viewable means that the window and its ancestors are mapped.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            result.append(window);
    }
    return result;
}

QByteArray XTools::property(quint32 window, const char *name, quint32 type) const
{
    // The length counts four-byte units, so at most 1024 bytes are read. With a type other than
    // XCB_ATOM_ANY, a property stored under another type comes back empty.
    auto answer = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(m_connection, name), type, 0, 256), nullptr));
    if (!answer)
        return QByteArray();
    return QByteArray(static_cast<const char *>(xcb_get_property_value(answer.get())),
                      xcb_get_property_value_length(answer.get()));
}

quint32 XTools::selectionOwner(const char *selection) const
{
    auto answer = reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, atom(m_connection, selection)), nullptr));
    return answer ? answer->owner : 0;
}

quint32 XTools::transientFor(quint32 window) const
{
    const QByteArray value = property(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
    // A window id takes four bytes; the size check also covers an absent property, which gives an
    // empty array.
    return value.size() == 4 ? *reinterpret_cast<const quint32 *>(value.constData()) : 0;
}

QString XTools::title(quint32 window) const
{
    return QString::fromUtf8(property(window, "_NET_WM_NAME", XCB_ATOM_ANY));
}

quint32 XTools::focus() const
{
    auto answer = reply(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // The values 0 (none) and 1 (pointer root) are not windows, so only greater ones count as ids.
    return answer && answer->focus > XCB_INPUT_FOCUS_POINTER_ROOT ? answer->focus : 0;
}

QList<quint32> XTools::windowsOf(qint64 pid) const
{
    // The property holds one 32-bit number, so the process id is narrowed to the same four bytes
    // and compared as raw data.
    const quint32 wanted = quint32(pid);
    const QByteArray value(reinterpret_cast<const char *>(&wanted), sizeof wanted);
    QList<quint32> result;
    for (quint32 window : mappedTopLevels())
        if (property(window, "_NET_WM_PID", XCB_ATOM_CARDINAL) == value)
            result.append(window);
    return result;
}

QList<quint32> XTools::windowsOfClass(const QByteArray &resourceClass) const
{
    QList<quint32> result;
    // WM_CLASS holds the instance name and the class name, each ended by a zero byte: "app\0App\0"
    // splits into "app", "App" and "", and entry 1 is the class. value() gives an empty array if
    // that entry is missing.
    for (quint32 window : mappedTopLevels())
        if (property(window, "WM_CLASS", XCB_ATOM_STRING).split('\0').value(1) == resourceClass)
            result.append(window);
    return result;
}

QRect XTools::geometry(quint32 window) const
{
    auto answer = reply(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    return answer ? QRect(answer->x, answer->y, answer->width, answer->height) : QRect();
}

QList<QRect> XTools::screens()
{
    QList<QRect> rects;
    // Only the size is scaled: 960x540 at ratio 2 becomes 1920x1080, while the top left corner
    // stays as it is.
    for (const QScreen *screen : QGuiApplication::screens())
        rects.append(QRect(screen->geometry().topLeft(), screen->size() * screen->devicePixelRatio()));
    return rects;
}

QImage XTools::grab(quint32 window) const
{
    // What the screen shows where the window is: a window's own contents are undefined
    // where another window covers it, and off the screen there is nothing to read.
    const QRect bounds = geometry(window);
    // geometry() is relative to the parent, which may not be the root, so the window's own (0, 0)
    // is translated to root coordinates.
    auto origin = reply(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (bounds.isNull() || !origin)
        return QImage();
    return grabScreen(QRect(origin->dst_x, origin->dst_y, bounds.width(), bounds.height()));
}

QImage XTools::grabScreen(const QRect &wanted) const
{
    // The server refuses to read outside the root window, so the area is clipped first; the
    // picture can be smaller than asked for.
    const QRect area = wanted & geometry(m_root);
    if (area.isEmpty())
        return QImage();
    auto image = reply(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr));
    if (!image)
        return QImage();
    // This image only borrows the reply's memory, which is freed on return, hence the deep copy.
    const QImage view(xcb_get_image_data(image.get()), area.width(), area.height(), QImage::Format_RGB32);
    return view.copy();
}

void XTools::key(quint8 keycode) const
{
    // Press and release go as a pair, so that the key is not left held down.
    xcb_test_fake_input(m_connection, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
}

void XTools::moveMouse(int x, int y) const
{
    // Detail 0 makes the coordinates absolute within the root window; 1 would make them relative.
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(x), int16_t(y), 0);
    xcb_flush(m_connection);
}

void XTools::click(quint8 button) const
{
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
}
