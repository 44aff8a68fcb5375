// A plain X client that owns a window for the preview to live in, as a screen-saver
// daemon or another toolkit would. It prints the window's id, then obeys lines on its
// input: "create" (when started with --later, the id is printed before the window
// exists), "map", "unmap", "resize W H" and "destroy". It ends when its input does, so
// that the server gives no other client its ids while it runs.
// --input-only makes a window that cannot show anything, nor hold a child that can.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    uint16_t size[2] = { 152, 112 };
    bool later = false;
    bool inputOnly = false;
    int numbers = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--later") == 0)
            later = true;
        else if (std::strcmp(argv[i], "--input-only") == 0)
            inputOnly = true;
        else if (numbers < 2)
            size[numbers++] = uint16_t(std::atoi(argv[i]));
    }

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;

    const xcb_window_t window = xcb_generate_id(connection);
    auto create = [&] {
        const uint32_t background = 0x203080;
        if (inputOnly)
            xcb_create_window(connection, 0, window, screen->root, 10, 20, size[0], size[1], 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        else
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 10, 20, size[0], size[1], 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        xcb_map_window(connection, window);
    };
    if (!later)
        create();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("%u\n", window);
    std::fflush(stdout);

    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        unsigned width = 0;
        unsigned height = 0;
        if (std::strncmp(line, "create", 6) == 0) {
            create();
        } else if (std::strncmp(line, "map", 3) == 0) {
            xcb_map_window(connection, window);
        } else if (std::strncmp(line, "unmap", 5) == 0) {
            xcb_unmap_window(connection, window);
        } else if (std::sscanf(line, "resize %u %u", &width, &height) == 2) {
            const uint32_t values[] = { width, height };
            xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        } else if (std::strncmp(line, "destroy", 7) == 0) {
            xcb_destroy_window(connection, window);
        }
        // A round trip, so that the request has reached the server when the answer comes.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        std::printf("done\n");
        std::fflush(stdout);
    }
    xcb_disconnect(connection);
    return 0;
}
