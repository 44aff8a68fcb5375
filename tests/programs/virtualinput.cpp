// A mouse and a keyboard of the Wayland session's seat that a test drives, as a user would:
// the test compositors have no input device of their own. It speaks whichever protocol for
// it the compositor offers: wlroots' virtual pointer (sway; keys come through wtype there) or
// KWin's fake input. Once the devices exist it prints "ready", then obeys lines on its input:
//   "move DX DY"   the pointer moves by that much
//   "place X Y"    the pointer goes to that place of the desktop (KWin only)
//   "click"        the left button, pressed and released
//   "key CODE"     the key of that Linux input code, pressed and released (KWin only)
// each answered "done" once the compositor has handled it, or "refused". The devices stay for
// as long as the input does, so that programs started meanwhile see a seat with a pointer
// from their start.
#include "fake-input-client-protocol.h"
#include "virtual-pointer-client-protocol.h"

#include <wayland-client.h>

#include <linux/input-event-codes.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace {

struct Globals
{
    wl_seat *seat = nullptr;
    zwlr_virtual_pointer_manager_v1 *pointers = nullptr;
    org_kde_kwin_fake_input *fakeInput = nullptr;
};

void announced(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto *globals = static_cast<Globals *>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        globals->fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void removed(void *, wl_registry *, uint32_t) {}

uint32_t milliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// The devices, through the one protocol or the other.
class Devices
{
public:
    explicit Devices(const Globals &globals)
        : m_fakeInput(globals.fakeInput)
    {
        if (m_fakeInput)
            org_kde_kwin_fake_input_authenticate(m_fakeInput, "virtualinput", "the tests drive the desktop");
        else if (globals.pointers && globals.seat)
            m_pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
    }

    bool exist() const { return m_fakeInput || m_pointer; }

    bool move(int dx, int dy)
    {
        if (m_fakeInput)
            org_kde_kwin_fake_input_pointer_motion(m_fakeInput, wl_fixed_from_int(dx), wl_fixed_from_int(dy));
        else
            zwlr_virtual_pointer_v1_motion(m_pointer, milliseconds(), wl_fixed_from_int(dx), wl_fixed_from_int(dy));
        frame();
        return true;
    }

    bool place(int x, int y)
    {
        if (!m_fakeInput)
            return false;
        org_kde_kwin_fake_input_pointer_motion_absolute(m_fakeInput, wl_fixed_from_int(x), wl_fixed_from_int(y));
        return true;
    }

    bool click()
    {
        for (const auto state : { WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED }) {
            if (m_fakeInput)
                org_kde_kwin_fake_input_button(m_fakeInput, BTN_LEFT, state);
            else
                zwlr_virtual_pointer_v1_button(m_pointer, milliseconds(), BTN_LEFT, state);
            frame();
        }
        return true;
    }

    bool key(unsigned code)
    {
        if (!m_fakeInput)
            return false;
        for (const auto state : { WL_KEYBOARD_KEY_STATE_PRESSED, WL_KEYBOARD_KEY_STATE_RELEASED })
            org_kde_kwin_fake_input_keyboard_key(m_fakeInput, code, state);
        return true;
    }

private:
    void frame()
    {
        if (m_pointer)
            zwlr_virtual_pointer_v1_frame(m_pointer);
    }

    org_kde_kwin_fake_input *m_fakeInput;
    zwlr_virtual_pointer_v1 *m_pointer = nullptr;
};

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtualinput: no Wayland display\n");
        return 1;
    }
    Globals globals;
    const wl_registry_listener listener{ announced, removed };
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(display);
    Devices devices(globals);
    if (!devices.exist()) {
        std::fprintf(stderr, "virtualinput: the compositor offers no virtual input\n");
        return 1;
    }
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);

    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        int x = 0;
        int y = 0;
        unsigned code = 0;
        bool done = false;
        if (std::sscanf(line, "move %d %d", &x, &y) == 2)
            done = devices.move(x, y);
        else if (std::sscanf(line, "place %d %d", &x, &y) == 2)
            done = devices.place(x, y);
        else if (std::strncmp(line, "click", 5) == 0)
            done = devices.click();
        else if (std::sscanf(line, "key %u", &code) == 1)
            done = devices.key(code);
        if (wl_display_roundtrip(display) < 0)
            return 1;
        std::printf(done ? "done\n" : "refused\n");
        std::fflush(stdout);
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
