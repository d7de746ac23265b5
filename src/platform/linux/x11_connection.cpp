#include "platform/linux/x11_connection.h"

#include <QtDebug>

namespace platform {

X11Connection openX11Connection(const QByteArray& display, const char* withoutIt)
{
    X11Connection opened;
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display;
    if (name.isEmpty())
        return opened;
    opened.connection = xcb_connect(name.constData(), &opened.screenNumber);
    if (xcb_connection_has_error(opened.connection)) {
        qInfo("Cannot open the X11 display %s; %s", name.constData(), withoutIt);
        xcb_disconnect(opened.connection);
        opened.connection = nullptr;
        return opened;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(opened.connection));
    for (int i = 0; i < opened.screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    opened.screen = screens.data;
    return opened;
}

xcb_window_t topLevelWindow(xcb_connection_t* connection, xcb_window_t window)
{
    for (int depth = 0; depth < 16; ++depth) {
        auto tree =
            x11Reply(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree)
            return XCB_NONE;
        if (tree->parent == tree->root || tree->parent == XCB_NONE)
            return window;
        window = tree->parent;
    }
    return XCB_NONE;
}

xcb_pixmap_t rootBackgroundPixmap(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom)
{
    return rootBackgroundOf(connection, askRootBackground(connection, root, atom));
}

xcb_get_property_cookie_t askRootBackground(xcb_connection_t* connection, xcb_window_t root,
                                            xcb_atom_t atom)
{
    return xcb_get_property(connection, 0, root, atom, XCB_ATOM_PIXMAP, 0, 1);
}

xcb_pixmap_t rootBackgroundOf(xcb_connection_t* connection, xcb_get_property_cookie_t asked)
{
    auto property = x11Reply(xcb_get_property_reply(connection, asked, nullptr));
    if (!property || property->type != XCB_ATOM_PIXMAP || property->format != 32 ||
        xcb_get_property_value_length(property.get()) < int(sizeof(xcb_pixmap_t)))
        return XCB_NONE;
    return *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(property.get()));
}

} // namespace platform
