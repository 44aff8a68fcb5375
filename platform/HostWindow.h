#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <QRect>
#include <QSize>
#include <QString>
#include <qwindowdefs.h>

// What Qt's native event filters may answer with, wider since Qt 6.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
using NativeEventResult = qintptr;
#else
using NativeEventResult = long;
#endif

// A window of another program that hosts our preview or owns our settings dialog: on
// Windows an HWND, on X11 an X window id. These are the only platform calls either needs.
class HostWindow
{
public:
    // What an event of the platform's says about the host.
    enum Change { NoChange, Resized, Shown, Hidden, Destroyed };

    explicit HostWindow(quintptr handle = 0) : m_handle(handle) {}

    // The handle as a host writes it on the command line: decimal, and on X11 also 0x
    // hexadecimal. Text that is no such number gives the handle 0.
    static HostWindow fromText(const QString &text);
    // The window that covers the whole default screen (X11's root window).
    static HostWindow desktop();
    // Whether windows of other programs can be named on the platform Qt runs on.
    static bool platformCanHost();
    // Whether the system's screen-saver hosts also start programs with options (X11's
    // daemons: -root, -window-id); Windows' host speaks in mode letters alone.
    static bool hostsSpeakOptions();

    quintptr handle() const { return m_handle; }

    // Whether the handle could name a window at all on this platform.
    bool canBeWindow() const;
    // What a preview follows of its pane, all asked at once: whether it still exists,
    // whether anybody can see it (it and all its ancestors shown, its top-level window not
    // minimised), and the size of its client area in device pixels (an invalid size when
    // it cannot be read).
    struct State
    {
        bool exists = false;
        bool shown = false;
        QSize clientSize;
    };

    // Whether the handle still names an existing window.
    bool exists() const;
    State state() const;
    // The window's place on the screen in device pixels, or a null rectangle.
    QRect screenGeometry() const;
    // Makes the host the parent of the given native window, as a true child; false when
    // the host refuses it.
    bool adopt(WId child) const;
    // Makes the host the owner of the given shown top-level window, which then stays above it.
    void own(WId window) const;
    // Lets the host take the user's input, or not, while a window it owns is open.
    void setEnabled(bool enabled) const;

    // Asks the platform to report the host's changes as native events, where it can.
    void watch() const;
    // What a native event of Qt's says about the host; NoChange for any other event.
    Change changeIn(const QByteArray &eventType, void *message) const;
    // After the host has gone, the child window went with it, and whatever Qt still does
    // with it until the program ends (draw into it, change, hide and destroy it) fails:
    // what the platform says of that is no error of ours and is not reported.
    static void forgetChild();

private:
    quintptr m_handle;
};
