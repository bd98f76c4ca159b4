#include "platform/gui/ProcessWindows.h"

#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <poll.h>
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

// The window manager's list of its clients; without a window manager, the mapped windows at the top.
std::vector<std::uint32_t> TopLevelWindows(xcb_connection_t* connection, xcb_window_t root)
{
    std::vector<std::uint32_t> windows =
        Property(connection, root, Atom(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    if (!windows.empty())
        return windows;
    const TReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), std::free);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index) {
        const TReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[index]),
                                            nullptr),
            std::free);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect)
            windows.push_back(children[index]);
    }
    return windows;
}

xcb_window_t FindWindow(qint64 pid, xcb_connection_t* connection, xcb_window_t& root)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen || pid <= 0)
        return XCB_WINDOW_NONE;
    root = screen->root;
    const xcb_atom_t processID = Atom(connection, "_NET_WM_PID");
    for (const std::uint32_t window : TopLevelWindows(connection, root))
        if (const auto owner = Property(connection, window, processID, XCB_ATOM_CARDINAL);
            !owner.empty() && owner.front() == std::uint32_t(pid))
            return window;
    return XCB_WINDOW_NONE;
}

using TConnection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// Whether the answer to the ping of that stamp has come, as the window's program sends it to the root window.
bool IsPong(const xcb_generic_event_t& event, xcb_atom_t protocols, xcb_atom_t ping, std::uint32_t stamp)
{
    if ((event.response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    return message.type == protocols && message.data.data32[0] == ping && message.data.data32[1] == stamp;
}

bool WaitForPong(xcb_connection_t* connection, xcb_atom_t protocols, xcb_atom_t ping, std::uint32_t stamp,
                 std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool answered = IsPong(*event, protocols, ping, stamp);
            std::free(event);
            if (answered)
                return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(connection))
            return false;
        pollfd ready{.fd = xcb_get_file_descriptor(connection), .events = POLLIN, .revents = 0};
        ::poll(&ready, 1, int(left.count()));
    }
}

} // namespace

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

// On a connection of its own, since Qt's event thread would take the answer away.
WindowAnswer PingProcessWindow(qint64 pid, std::chrono::milliseconds timeout)
{
    const TConnection connection(xcb_connect(nullptr, nullptr), xcb_disconnect);
    xcb_window_t root = XCB_WINDOW_NONE;
    const xcb_window_t window = xcb_connection_has_error(connection.get()) ? xcb_window_t(XCB_WINDOW_NONE)
                                                                           : FindWindow(pid, connection.get(), root);
    if (window == XCB_WINDOW_NONE)
        return WindowAnswer::NoWindow;
    const xcb_atom_t protocols = Atom(connection.get(), "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(connection.get(), "_NET_WM_PING");
    if (std::ranges::count(Property(connection.get(), window, protocols, XCB_ATOM_ATOM), ping) == 0)
        return WindowAnswer::Answered;

    // Programs send the answer to the root window for those that take its substructure notices, or, as Qt does, its
    // structure notices.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection.get(), root, XCB_CW_EVENT_MASK, &rootEvents);
    static std::atomic<std::uint32_t> lastStamp{0};
    const std::uint32_t stamp = ++lastStamp;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = ping;
    event.data.data32[1] = stamp;
    event.data.data32[2] = window;
    xcb_send_event(connection.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection.get());
    return WaitForPong(connection.get(), protocols, ping, stamp, timeout) ? WindowAnswer::Answered
                                                                          : WindowAnswer::Silent;
}
