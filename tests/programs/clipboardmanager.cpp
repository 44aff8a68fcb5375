// A clipboard manager as desktops run one: it owns CLIPBOARD_MANAGER, and when a program that
// owns the clipboard ends it asks the manager to save it (SAVE_TARGETS). The manager then
// copies the clipboard's PNG picture, takes the clipboard over and serves the copy. It
// prints "ready" once it manages, and "saved" after each save.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Set once at the start of main() and used by the functions below.
static xcb_connection_t *connection;
static xcb_window_t window;

static xcb_atom_t atom(const char *name)
{
    auto *reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// Completes a selection request. The property tells the requestor where the data was put, and
// XCB_ATOM_NONE tells it that the request was refused. With an empty event mask the event goes to
// the client that created the requestor window.
static void notify(const xcb_selection_request_event_t *request, xcb_atom_t property)
{
    xcb_selection_notify_event_t event = {};
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = request->time;
    event.requestor = request->requestor;
    event.selection = request->selection;
    event.target = request->target;
    event.property = property;
    xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

// Asks the clipboard's owner for its picture and waits for the answer.
static std::string fetchPicture(xcb_atom_t clipboard, xcb_atom_t png, xcb_atom_t saved)
{
    // The owner writes the picture into the saved property of this program's own window, then
    // sends a notify event.
    xcb_convert_selection(connection, window, clipboard, png, saved, XCB_CURRENT_TIME);
    xcb_flush(connection);
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        // The top bit marks events sent by another client, as this answer is: 0x80 | 31 arrives as
        // 159 and is masked back to 31, the selection notify.
        const bool answered = (event->response_type & ~0x80) == XCB_SELECTION_NOTIFY;
        const bool refused = answered && reinterpret_cast<xcb_selection_notify_event_t *>(event)->property == XCB_ATOM_NONE;
        std::free(event);
        if (refused)
            return std::string();
        if (answered)
            break;
    }
    // Reads and deletes the property in one request. The limit is in four-byte units, so 64 << 20
    // of them allow 256 MiB.
    auto *reply = xcb_get_property_reply(connection, xcb_get_property(connection, 1, window, saved, XCB_GET_PROPERTY_TYPE_ANY, 0, 64 << 20), nullptr);
    std::string data = reply ? std::string(static_cast<const char *>(xcb_get_property_value(reply)), size_t(xcb_get_property_value_length(reply))) : std::string();
    std::free(reply);
    return data;
}

int main()
{
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window = xcb_generate_id(connection);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t manager = atom("CLIPBOARD_MANAGER");
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    const xcb_atom_t saveTargets = atom("SAVE_TARGETS");
    const xcb_atom_t targets = atom("TARGETS");
    const xcb_atom_t png = atom("image/png");
    const xcb_atom_t saved = atom("PELLORIN_SAVED");
    // Ownership is requested before "ready" is printed, so that whoever waits for that line can
    // then find a manager.
    xcb_set_selection_owner(connection, window, manager, XCB_CURRENT_TIME);
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);

    std::string picture;
    // Waits without a timeout, and ends when the connection to the server breaks and no event
    // comes.
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        if ((event->response_type & ~0x80) == XCB_SELECTION_REQUEST) {
            const auto *request = reinterpret_cast<xcb_selection_request_event_t *>(event);
            if (request->selection == manager && request->target == saveTargets) {
                // The order matters: the picture is fetched while the ending program still owns
                // the clipboard, since afterwards the request would come back to this window. Only
                // then is the clipboard taken over, and the notify comes last because the program
                // may end as soon as it has it.
                picture = fetchPicture(clipboard, png, saved);
                xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
                // An empty picture is reported to the ending program as a failed save.
                notify(request, picture.empty() ? xcb_atom_t(XCB_ATOM_NONE) : request->property);
                std::printf("saved\n");
                std::fflush(stdout);
            } else if (request->selection == clipboard && request->target == targets) {
                // The list of formats names TARGETS itself as well as the picture; atoms are
                // 32-bit items, and there are two.
                const xcb_atom_t offered[] = { targets, png };
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property, XCB_ATOM_ATOM, 32, 2, offered);
                notify(request, request->property);
            } else if (request->selection == clipboard && request->target == png && !picture.empty()) {
                // The copy goes out as bytes (format 8), so the length is the byte count. The data
                // must be in place before the notify tells the requestor to read it.
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property, png, 8,
                                    uint32_t(picture.size()), picture.data());
                notify(request, request->property);
            } else {
                // Other targets, and a picture asked for when none is held, are still answered, as
                // the requestor would otherwise wait for a reply.
                notify(request, XCB_ATOM_NONE);
            }
        }
        std::free(event);
    }
    return 0;
}
