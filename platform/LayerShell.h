#pragma once

class QScreen;
class QWindow;

// Wayland's layer shell: surfaces that the compositor keeps above every window and panel
// (an idle daemon's screen saver) or beneath them (a locker's background, an animated
// desktop). Qt's Wayland plugin speaks the protocol through LayerShellQt; builds without
// that library cannot draw layer surfaces.
class LayerShell
{
public:
    enum Layer { Overlay, Background };

    // Whether this build can draw layer surfaces.
    static bool isAvailable();
    // Whether the session's compositor offers layer surfaces (GNOME's and Weston's do not),
    // asked of the compositor itself before the application exists.
    static bool isOffered();
    // Makes every window of the program a layer surface; before the application exists.
    static void use();
    // Before the window first shows: it covers the whole screen, panels included, on that
    // layer; an overlay takes the keyboard, a background takes no input at all.
    static void place(QWindow *window, Layer layer, QScreen *screen);
};
