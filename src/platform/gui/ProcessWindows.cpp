#include "platform/gui/ProcessWindows.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

namespace {

xcb_connection_t* Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const TReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr), std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Words of a 32-bit property.
std::vector<std::uint32_t> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    constexpr std::uint32_t MostWords = 1 << 16;
    const TReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, MostWords), nullptr),
        std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* words = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {words, words + xcb_get_property_value_length(reply.get()) / 4};
}

xcb_window_t FindWindow(qint64 pid, xcb_connection_t* connection, xcb_window_t& root)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen || pid <= 0)
        return XCB_WINDOW_NONE;
    root = screen->root;
    const xcb_atom_t clients = Atom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t processID = Atom(connection, "_NET_WM_PID");
    for (const std::uint32_t window : Property(connection, root, clients, XCB_ATOM_WINDOW))
        if (const auto owner = Property(connection, window, processID, XCB_ATOM_CARDINAL);
            !owner.empty() && owner.front() == std::uint32_t(pid))
            return window;
    return XCB_WINDOW_NONE;
}

} // namespace

bool HasProcessWindow(qint64 pid)
{
    xcb_connection_t* connection = Connection();
    xcb_window_t root = XCB_WINDOW_NONE;
    return connection && FindWindow(pid, connection, root) != XCB_WINDOW_NONE;
}

bool ActivateProcessWindow(qint64 pid)
{
    xcb_connection_t* connection = Connection();
    xcb_window_t root = XCB_WINDOW_NONE;
    const xcb_window_t window = connection ? FindWindow(pid, connection, root) : xcb_window_t(XCB_WINDOW_NONE);
    if (window == XCB_WINDOW_NONE)
        return false;
    // As a pager asks for it, so that the window manager does not refuse a request from another program.
    constexpr std::uint32_t FromPager = 2;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = FromPager;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    return true;
}
