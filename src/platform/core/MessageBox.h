// Message boxes for code that knows no widgets. Every box is written to standard error; showing it is the job of
// a handler, which the application object or a test installs. Call these on the main thread only.
#pragma once

#include <QString>

#include <functional>
#include <vector>

enum class MessageIcon
{
    None,
    Information,
    Question,
    Warning,
    Error
};

enum class MessageButton
{
    Ok = 1,
    Cancel,
    Abort,
    Retry,
    Ignore,
    Yes,
    No,
    TryAgain,
    Continue
};

struct TMessageBox
{
    struct Button
    {
        Button(MessageButton id, QString text = {}) : Id(id), Text(std::move(text)) {}

        MessageButton Id;
        QString Text; // empty for the standard text
    };

    QString Text;
    QString Title; // empty for the application's title
    MessageIcon Icon = MessageIcon::None;
    std::vector<Button> Buttons = {MessageButton::Ok};
    int DefaultButton = 0; // an index into Buttons
};

using TMessageBoxHandler = std::function<MessageButton(const TMessageBox&)>;

// Returns the previous handler. Without one, a box is answered with its last button, which is the cautious one.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);

MessageButton ShowMessageBox(const TMessageBox& box);
void ShowMessage(const QString& text, const QString& title = {});
void ShowError(const QString& text, const QString& title = {});
