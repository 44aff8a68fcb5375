#pragma once

#include <QByteArray>

// The kind of desktop session the program runs in. Qt 5 looks only for an X server unless it
// is told otherwise, and a Wayland session may have none, so the choice is made here, once,
// before the application object exists.
class DesktopSession
{
public:
    // The Qt platform to ask for, or empty to leave the choice to Qt (and to the user's
    // QT_QPA_PLATFORM): Wayland where the session has no X server, or where the program is
    // to draw layer surfaces, which only Wayland has.
    static QByteArray qtPlatform(bool layerSurfaces);
    // Whether the application runs on Wayland.
    static bool isWayland();
    // Whether a window may ask for the keyboard focus; on Wayland only the compositor gives
    // it, and Qt warns at every request.
    static bool canActivateWindows();
    // Closes what the desktop's shell may show above every window, where it lets a program
    // do so: GNOME Shell's Activities overview, which shows a window that appears meanwhile,
    // a saver that an idle timer starts, as a thumbnail, and keeps the keys.
    static void closeOverview();
};
