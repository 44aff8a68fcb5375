#include "LayerShell.h"

#include <LayerShellQt/shell.h>
#include <LayerShellQt/window.h>

#include <QRegion>
#include <QWindow>

#include <wayland-client.h>

#include <cstring>

bool LayerShell::isAvailable()
{
    return true;
}

// Qt's Wayland plugin, told to make layer surfaces where the compositor has none, shows
// nothing and never ends: the compositor's list of what it offers is read first, on a
// connection of its own.
bool LayerShell::isOffered()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool offered = false;
    static const wl_registry_listener listener = {
        [](void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
            if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0)
                *static_cast<bool *>(data) = true;
        },
        [](void *, wl_registry *, uint32_t) {},
    };
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered;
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
