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

    static bool isAvailable();
    // Makes every window of the program a layer surface; before the application exists.
    static void use();
    // Before the window first shows: it covers the whole screen, panels included, on that
    // layer; an overlay takes the keyboard, a background takes no input at all.
    static void place(QWindow *window, Layer layer, QScreen *screen);
};
