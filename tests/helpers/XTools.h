#pragma once

#include <QImage>
#include <QList>
#include <QRect>

struct xcb_connection_t;

// A connection of the test's own to the X server, to see and drive windows of other
// processes as a user or another program would.
class XTools
{
public:
    XTools();
    ~XTools();

    // The root window of the first screen.
    quint32 root() const { return m_root; }
    // The X server's process, where the connection is local and its socket names the
    // process at its other end; 0 where it does not.
    qint64 serverProcess() const;
    // Mapped top-level windows whose owner says it is the given process.
    QList<quint32> windowsOf(qint64 pid) const;
    // Mapped top-level windows of the given resource class (WM_CLASS), as Wine names them.
    QList<quint32> windowsOfClass(const QByteArray &resourceClass) const;
    QList<quint32> children(quint32 window) const;
    quint32 parent(quint32 window) const;
    // The window that owns the selection of that name (CLIPBOARD, PRIMARY), or 0.
    quint32 selectionOwner(const char *selection) const;
    // The window a top-level window is transient for (WM_TRANSIENT_FOR), or 0.
    quint32 transientFor(quint32 window) const;
    // The title a top-level window gives itself (_NET_WM_NAME).
    QString title(quint32 window) const;
    // The window that has the keyboard focus, or 0.
    quint32 focus() const;
    // Geometry relative to the parent window; null when the window does not exist.
    QRect geometry(quint32 window) const;
    // Where Qt's screens lie, in the X server's pixels like geometry(): Qt gives each
    // screen's size in its own scaled pixels, but keeps its position in the server's.
    static QList<QRect> screens();
    // What the screen shows of the window, or in an area of the screen.
    QImage grab(quint32 window) const;
    QImage grabScreen(const QRect &area) const;

    // Input through the XTEST extension, as if from the keyboard and the mouse.
    void key(quint8 keycode) const;
    void moveMouse(int x, int y) const;
    void click(quint8 button) const;

    // Keycodes of the server's default keyboard map.
    static constexpr quint8 keyA = 38;
    static constexpr quint8 keyS = 39;
    static constexpr quint8 keyEscape = 9;
    static constexpr quint8 keyReturn = 36;
    static constexpr quint8 keyTab = 23;
    static constexpr quint8 keySpace = 65;

private:
    QList<quint32> mappedTopLevels() const;
    QByteArray property(quint32 window, const char *name, quint32 type) const;

    xcb_connection_t *m_connection;
    quint32 m_root;
};
