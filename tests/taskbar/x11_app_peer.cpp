// A program with windows for the taskbar's X11 tests: opens a window on the display named,
// with the class, title and icon given, says "ready" and keeps it until it is killed or the
// server goes.
// Usage: x11_app_peer DISPLAY INSTANCE CLASS TITLE [--icon RRGGBB] [--pid N | --no-pid]
//                     [--mark FILE] [--closable] [--fill RRGGBB[,RRGGBB...]]
// --closable takes part in WM_DELETE_WINDOW: a window asked to close goes, and the program ends
// with its last one; --icon sets a 16 x 16 _NET_WM_ICON of that colour; --pid writes another
// process id into _NET_WM_PID and --no-pid none; --mark appends a line to FILE first (to count
// launches); --fill opens one window filled with each colour ("TITLE 1", "TITLE 2"...), and
// Control+N then opens another, grey one, saying "new window".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    long pid = long(getpid());
    bool withPid = true;
    bool closable = false;
    long colour = -1;
    // The windows' fill colours; none: one window left as the server makes it.
    std::vector<long> fills;
    for (int i = 5; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--icon" && i + 1 < argc)
            colour = std::strtol(argv[++i], nullptr, 16);
        else if (option == "--pid" && i + 1 < argc)
            pid = std::strtol(argv[++i], nullptr, 10);
        else if (option == "--no-pid")
            withPid = false;
        else if (option == "--closable")
            closable = true;
        else if (option == "--fill" && i + 1 < argc) {
            for (char* next = argv[++i]; *next;) {
                fills.push_back(std::strtol(next, &next, 16));
                if (*next == ',')
                    ++next;
                else if (*next)
                    return 2;
            }
        } else if (option == "--mark" && i + 1 < argc) {
            FILE* mark = std::fopen(argv[++i], "a");
            if (!mark)
                return 3;
            std::fputs("launched\n", mark);
            std::fclose(mark);
        }
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(argv[1], &screenNumber);
    if (xcb_connection_has_error(connection))
        return 4;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_atom_t deleteWindow = atom(connection, "WM_DELETE_WINDOW");
    std::vector<xcb_window_t> windows;
    const auto open = [&](long fill, const std::string& title) {
        const xcb_window_t window = xcb_generate_id(connection);
        const std::int16_t offset = std::int16_t(80 + 60 * windows.size());
        std::uint32_t mask = XCB_CW_EVENT_MASK;
        std::vector<std::uint32_t> values;
        if (fill >= 0) {
            // A true-colour root visual takes the colour as its pixel.
            mask |= XCB_CW_BACK_PIXEL;
            values.push_back(std::uint32_t(fill));
        }
        values.push_back(XCB_EVENT_MASK_KEY_PRESS);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screens.data->root, offset,
                          offset, 320, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screens.data->root_visual, mask, values.data());
        // WM_CLASS: the instance and class names, each ended by a zero.
        std::string classes = std::string(argv[2]) + '\0' + argv[3] + '\0';
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, std::uint32_t(classes.size()), classes.data());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, std::uint32_t(title.size()), title.data());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                            atom(connection, "_NET_WM_NAME"), atom(connection, "UTF8_STRING"), 8,
                            std::uint32_t(title.size()), title.data());
        if (withPid) {
            const std::uint32_t value = std::uint32_t(pid);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                                atom(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &value);
        }
        if (colour >= 0) {
            std::vector<std::uint32_t> icon{16, 16};
            icon.resize(2 + 16 * 16, 0xff000000u | std::uint32_t(colour));
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                                atom(connection, "_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
                                std::uint32_t(icon.size()), icon.data());
        }
        if (closable)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                                atom(connection, "WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1,
                                &deleteWindow);
        xcb_map_window(connection, window);
        windows.push_back(window);
    };
    if (fills.empty())
        open(-1, argv[4]);
    for (std::size_t i = 0; i < fills.size(); ++i)
        open(fills[i], std::string(argv[4]) + ' ' + std::to_string(i + 1));
    xcb_flush(connection);
    std::puts("ready");
    std::fflush(stdout);
    // The key code of N on the X server's evdev keyboard.
    constexpr xcb_keycode_t keyN = 57;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (closable && type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->data.data32[0] == deleteWindow) {
                xcb_destroy_window(connection, message->window);
                xcb_flush(connection);
                std::erase(windows, message->window);
            }
        } else if (type == XCB_KEY_PRESS && !fills.empty()) {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            if (press->detail == keyN && (press->state & XCB_MOD_MASK_CONTROL)) {
                open(0x808080, std::string(argv[4]) + " new");
                xcb_flush(connection);
                std::puts("new window");
                std::fflush(stdout);
            }
        }
        std::free(event);
        if (windows.empty())
            break;
    }
    xcb_disconnect(connection);
    return 0;
}
