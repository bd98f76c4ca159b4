#include "platform/gui/ThreadWindow.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace {

using TConnection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

// The pixel layout of a picture that the X server takes as it is: 32 bits for a depth of 24, in the byte order of
// this machine, as QImage's RGB32 has.
bool TakesRgb32(const xcb_setup_t& setup, std::uint8_t depth)
{
    if (depth != 24 || setup.image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    const xcb_format_t* formats = xcb_setup_pixmap_formats(&setup);
    const int count = xcb_setup_pixmap_formats_length(&setup);
    return std::any_of(formats, formats + count,
                       [](const xcb_format_t& format) { return format.depth == 24 && format.bits_per_pixel == 32; });
}

} // namespace

struct TThreadWindow::TState
{
    TConnection Connection{nullptr, &xcb_disconnect};
    xcb_window_t Window = XCB_WINDOW_NONE;
    xcb_gcontext_t Context = 0;
    QSize Size;
};

std::unique_ptr<TThreadWindow> TThreadWindow::Create(QWidget& owner, const QRect& bounds)
{
    if (QGuiApplication::platformName() != "xcb" || bounds.isEmpty())
        return nullptr;
    const auto parent = xcb_window_t(owner.winId());
    auto state = std::make_unique<TState>();
    state->Connection.reset(xcb_connect(nullptr, nullptr));
    xcb_connection_t* connection = state->Connection.get();
    if (xcb_connection_has_error(connection))
        return nullptr;
    const TReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, parent), nullptr), std::free);
    if (!geometry || !TakesRgb32(*xcb_get_setup(connection), geometry->depth))
        return nullptr;

    // No background of its own, so that nothing shows before the first picture but what the owner drew there.
    const QRect device(bounds.topLeft() * owner.devicePixelRatio(), bounds.size() * owner.devicePixelRatio());
    state->Window = xcb_generate_id(connection);
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, state->Window, parent, std::int16_t(device.x()),
                      std::int16_t(device.y()), std::uint16_t(device.width()), std::uint16_t(device.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP, values);
    state->Context = xcb_generate_id(connection);
    xcb_create_gc(connection, state->Context, state->Window, 0, nullptr);
    xcb_map_window(connection, state->Window);
    xcb_flush(connection);
    state->Size = device.size();
    return std::unique_ptr<TThreadWindow>(new TThreadWindow(std::move(state)));
}

TThreadWindow::TThreadWindow(std::unique_ptr<TState> state) : state_(std::move(state)) {}

TThreadWindow::~TThreadWindow()
{
    // The owner's window may be gone already, and this one with it: the error that this then gets is not read.
    xcb_destroy_window(state_->Connection.get(), state_->Window);
    xcb_flush(state_->Connection.get());
}

void TThreadWindow::Show(const QImage& picture)
{
    xcb_connection_t* connection = state_->Connection.get();
    if (xcb_connection_has_error(connection))
        return;
    const QImage image = picture.scaled(state_->Size).convertToFormat(QImage::Format_RGB32);
    // A request holds at most so many 4-byte units: the picture goes in bands of rows that fit.
    const std::size_t room = std::size_t(xcb_get_maximum_request_length(connection)) * 4 - 64;
    const int rowsPerBand = std::max<int>(1, int(room / std::size_t(image.bytesPerLine())));
    for (int top = 0; top < image.height(); top += rowsPerBand) {
        const int rows = std::min(rowsPerBand, image.height() - top);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, state_->Window, state_->Context,
                      std::uint16_t(image.width()), std::uint16_t(rows), 0, std::int16_t(top), 0, 24,
                      std::uint32_t(rows * image.bytesPerLine()), image.constScanLine(top));
    }
    // The round trip returns once the server has drawn what came before.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
