#include "LayerShell.h"

#include <LayerShellQt/shell.h>
#include <LayerShellQt/window.h>

bool LayerShell::isAvailable()
{
    return true;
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
    }
}
