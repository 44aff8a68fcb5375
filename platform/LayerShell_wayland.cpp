#include "LayerShell.h"

#include "DesktopSession.h"

#include <LayerShellQt/shell.h>
#include <LayerShellQt/window.h>

#include <QRegion>
#include <QWindow>

bool LayerShell::isAvailable()
{
    return true;
}

// Qt's Wayland plugin, told to make layer surfaces where the compositor has none, shows
// nothing and never ends.
bool LayerShell::isOffered()
{
    return DesktopSession::compositorOffers("zwlr_layer_shell_v1");
}

void LayerShell::use()
{
    LayerShellQt::Shell::useLayerShell();
}

void LayerShell::place(QWindow *window, Layer layer, QScreen *screen)
{
    using Surface = LayerShellQt::Window;
    Surface *surface = Surface::get(window);
    surface->setDesiredOutput(screen);
    surface->setAnchors(Surface::Anchors(Surface::AnchorTop | Surface::AnchorBottom | Surface::AnchorLeft | Surface::AnchorRight));
    surface->setExclusiveZone(-1);
    surface->setScope(QStringLiteral("pellorin"));
    if (layer == Overlay) {
        surface->setLayer(Surface::LayerOverlay);
        surface->setKeyboardInteractivity(Surface::KeyboardInteractivityExclusive);
    } else {
        surface->setLayer(Surface::LayerBackground);
        surface->setKeyboardInteractivity(Surface::KeyboardInteractivityNone);
        window->setFlag(Qt::WindowTransparentForInput);
        // Qt 5's Wayland plugin makes nothing of that flag, but gives the compositor the
        // window's mask as the area that takes the pointer: one outside the surface leaves it
        // none.
        window->setMask(QRegion(-1, -1, 1, 1));
    }
}
