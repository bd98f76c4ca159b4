#include "platform/core/MessageBox.h"

#include <cstdio>
#include <utility>

namespace {

TMessageBoxHandler& Handler()
{
    static TMessageBoxHandler handler;
    return handler;
}

} // namespace

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

MessageButton ShowMessageBox(const TMessageBox& box)
{
    const QString title = box.Title.isEmpty() ? QString() : box.Title + ": ";
    std::fprintf(stderr, "Message box: %s\n", qUtf8Printable(title + box.Text));
    if (const TMessageBoxHandler handler = Handler())
        return handler(box);
    return box.Buttons.empty() ? MessageButton::Ok : box.Buttons.back().Id;
}

void ShowMessage(const QString& text, const QString& title)
{
    ShowMessageBox({.Text = text, .Title = title});
}

void ShowError(const QString& text, const QString& title)
{
    ShowMessageBox({.Text = text, .Title = title, .Icon = MessageIcon::Error});
}
