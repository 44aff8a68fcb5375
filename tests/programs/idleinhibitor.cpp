// A window of another program that asks the compositor not to let the session go idle while
// it shows, as a video player does: a plain white toplevel that holds an idle inhibitor on its
// surface. It prints "inhibiting" once the window shows and the inhibitor is made, then runs
// until it is ended.
#include "idle-inhibit-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// Filled in by announced() during the first round trip; a member still null after it stands for an
// interface that the compositor does not offer.
struct Globals
{
    wl_compositor *compositor = nullptr;
    wl_shm *shm = nullptr;
    xdg_wm_base *shell = nullptr;
    zwp_idle_inhibit_manager_v1 *inhibitors = nullptr;
};

// Wraps the untyped result of the registry call; the interface description passed in must belong
// to the type named.
template<typename Interface>
Interface *bind(wl_registry *registry, uint32_t name, const wl_interface &interface, uint32_t version)
{
    return static_cast<Interface *>(wl_registry_bind(registry, name, &interface, version));
}

// Called once for each global the compositor has. The number called name identifies that global in
// the bind request, while the interface string tells what it is; others are ignored.
void announced(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *globals = static_cast<Globals *>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        globals->compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, 4);
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        globals->shm = bind<wl_shm>(registry, name, wl_shm_interface, 1);
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        globals->shell = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, 1);
    else if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0)
        globals->inhibitors = bind<zwp_idle_inhibit_manager_v1>(registry, name, zwp_idle_inhibit_manager_v1_interface, 1);
}

void removed(void *, wl_registry *, uint32_t) {}

// A compositor may treat a window whose program does not answer pings as hung.
void pinged(void *, xdg_wm_base *shell, uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}

// The acknowledgement has to go out before the commit that attaches the first buffer. The flag is
// main()'s own variable, which its waiting loop watches.
void surfaceConfigured(void *data, xdg_surface *surface, uint32_t serial)
{
    xdg_surface_ack_configure(surface, serial);
    *static_cast<bool *>(data) = true;
}

// The listener needs a function for each event in its struct, even those ignored here. The last
// two belong to later versions of the shell than the version 1 bound above.
void toplevelConfigured(void *, xdg_toplevel *, int32_t, int32_t, wl_array *) {}
void toplevelClosed(void *, xdg_toplevel *) {}
void toplevelBounded(void *, xdg_toplevel *, int32_t, int32_t) {}
void toplevelCapable(void *, xdg_toplevel *, wl_array *) {}

// A white picture of that size in shared memory.
wl_buffer *whiteBuffer(wl_shm *shm, int width, int height)
{
    // Four bytes a pixel: for 200x150 a row takes 800 bytes and the whole picture 120000.
    const int stride = width * 4;
    const int size = stride * height;
    const int file = memfd_create("idleinhibitor", 0);
    if (file < 0 || ftruncate(file, size) != 0)
        return nullptr;
    void *pixels = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (pixels == MAP_FAILED)
        return nullptr;
    // Every byte at 0xff gives full red, green and blue; the fourth byte of each pixel is unused
    // in this format.
    std::memset(pixels, 0xff, size_t(size));
    wl_shm_pool *pool = wl_shm_create_pool(shm, file, size);
    wl_buffer *buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, so the pool and the file descriptor can both go at
    // once.
    wl_shm_pool_destroy(pool);
    close(file);
    return buffer;
}

}

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "idleinhibitor: no Wayland display\n");
        return 1;
    }
    Globals globals;
    static const wl_registry_listener registryListener = { announced, removed };
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &globals);
    // Returns once the compositor has handled the registry request, so its globals have been
    // announced by then.
    wl_display_roundtrip(display);
    if (!globals.compositor || !globals.shm || !globals.shell || !globals.inhibitors) {
        std::fprintf(stderr, "idleinhibitor: the compositor offers no idle inhibitors or no windows\n");
        return 1;
    }
    static const xdg_wm_base_listener shellListener = { pinged };
    xdg_wm_base_add_listener(globals.shell, &shellListener, nullptr);

    wl_surface *surface = wl_compositor_create_surface(globals.compositor);
    xdg_surface *shellSurface = xdg_wm_base_get_xdg_surface(globals.shell, surface);
    // Must outlive the listener that writes to it, which holds as both last until main() returns.
    bool configured = false;
    static const xdg_surface_listener surfaceListener = { surfaceConfigured };
    xdg_surface_add_listener(shellSurface, &surfaceListener, &configured);
    xdg_toplevel *toplevel = xdg_surface_get_toplevel(shellSurface);
    static const xdg_toplevel_listener toplevelListener = { toplevelConfigured, toplevelClosed, toplevelBounded, toplevelCapable };
    xdg_toplevel_add_listener(toplevel, &toplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, "idleinhibitor");
    // This first commit carries no buffer on purpose: it asks for the initial configure event, and
    // attaching a buffer before that is a protocol error.
    wl_surface_commit(surface);
    // Events are dispatched until surfaceConfigured() sets the flag; a lost connection also ends
    // the wait.
    while (!configured && wl_display_dispatch(display) >= 0) {
    }

    wl_buffer *buffer = whiteBuffer(globals.shm, 200, 150);
    if (!buffer) {
        std::fprintf(stderr, "idleinhibitor: no shared memory for the window\n");
        return 1;
    }
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_commit(surface);
    // The inhibitor is tied to this surface and counts only while the surface is visible. The
    // round trip after it makes sure that the compositor has handled both the commit and the
    // inhibitor before the line is printed.
    zwp_idle_inhibit_manager_v1_create_inhibitor(globals.inhibitors, surface);
    wl_display_roundtrip(display);
    std::printf("inhibiting\n");
    std::fflush(stdout);
    // Keeps the window and its inhibitor alive and goes on answering pings, until the connection
    // fails or the process is ended from outside.
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
