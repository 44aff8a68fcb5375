// A plain X client that owns a window for the preview to live in, as a screen-saver
// daemon or another toolkit would. It prints the window's id, destroys the window when
// a line "destroy" arrives on its input, and then ends.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    const uint16_t width = argc > 1 ? uint16_t(std::atoi(argv[1])) : 152;
    const uint16_t height = argc > 2 ? uint16_t(std::atoi(argv[2])) : 112;

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;

    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t background = 0x203080;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 10, 20, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    std::printf("%u\n", window);
    std::fflush(stdout);

    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::strncmp(line, "destroy", 7) == 0) {
            xcb_destroy_window(connection, window);
            xcb_flush(connection);
            std::printf("destroyed\n");
            std::fflush(stdout);
            break;
        }
    }
    xcb_disconnect(connection);
    return 0;
}
