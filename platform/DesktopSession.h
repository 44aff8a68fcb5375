#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// The kind of desktop session the program runs in. Qt 5 looks only for an X server unless it
// is told otherwise, and a Wayland session may have none, so the choice is made here, once,
// before the application object exists.
class DesktopSession
{
public:
    // The Qt platform to ask for, or empty to leave the choice to Qt (and to the user's
    // QT_QPA_PLATFORM): Wayland where the session has no X server, or where the program needs
    // what only Wayland has (layer surfaces, the idle time of the whole session, of which the
    // session's X server sees only its own clients' input).
    static QByteArray qtPlatform(bool waylandOnly);
    // Whether the session names a display to draw on, or the user a Qt platform: Qt's X11
    // platform aborts the program where it finds no X server.
    static bool hasDisplay();
    // Whether the application runs on Wayland.
    static bool isWayland();
    // The display the application draws on, named one way however its variable spells it: an
    // X display as [host]:number, a Wayland socket by its whole path.
    static QString displayName();
    // Whether the session's Wayland compositor offers the protocol interface of that name (a
    // global of its registry), asked of it on a connection of its own, before the application
    // exists or after; false where there is none.
    static bool compositorOffers(const char *protocol);
    // Whether a window may ask for the keyboard focus; on Wayland only the compositor gives
    // it, and Qt warns at every request.
    static bool canActivateWindows();
    // Closes what the desktop's shell may show above every window, where it lets a program
    // do so: GNOME Shell's Activities overview, which shows a window that appears meanwhile,
    // a saver that an idle timer starts, as a thumbnail, and keeps the keys.
    static void closeOverview();
    // The colour the system draws links in. Windows has one of its own (yellow in its black
    // high-contrast scheme), which Qt 5 leaves out of the palette it gives.
    static QColor linkColor();
};
