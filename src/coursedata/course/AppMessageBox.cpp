#include "coursedata/course/AppMessageBox.h"

#include "coursedata/course/CourseData.h"
#include "coursedata/course/TextIF.h"

namespace {

// A box shown before the course's texts are loaded gets the standard wording, not placeholders.
QString Wording(int id)
{
    return TCourseData::Exists() && TextpoolInterface().HasAppTexts() ? GetAppText(id) : QString();
}

QString DefaultCaption(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return Wording(AppMsgCaptionError);
    case MessageIcon::Question:
        return Wording(AppMsgCaptionConfirmation);
    case MessageIcon::Warning:
        return Wording(AppMsgCaptionWarning);
    case MessageIcon::Information:
        return Wording(AppMsgCaptionInformation);
    case MessageIcon::None:
        break;
    }
    // The text of ID 0, which names no text: a box without an icon has no caption of its own.
    return Wording(0);
}

std::vector<TMessageBox::Button> ButtonsOf(MessageButtons buttons)
{
    using Button = TMessageBox::Button;
    const auto ok = [] { return Button(MessageButton::Ok, Wording(AppButtonOK)); };
    const auto cancel = [] { return Button(MessageButton::Cancel, Wording(AppCancelButton)); };
    const auto yes = [] { return Button(MessageButton::Yes, Wording(AppButtonYes)); };
    const auto no = [] { return Button(MessageButton::No, Wording(AppButtonNo)); };
    const Button retry(MessageButton::Retry, "Retry!");

    switch (buttons) {
    case MessageButtons::OkCancel:
        return {ok(), cancel()};
    case MessageButtons::AbortRetryIgnore:
        return {{MessageButton::Abort, "Abort!"}, retry, {MessageButton::Ignore, "Ignore!"}};
    case MessageButtons::YesNoCancel:
        return {yes(), no(), cancel()};
    case MessageButtons::YesNo:
        return {yes(), no()};
    case MessageButtons::RetryCancel:
        return {retry, cancel()};
    case MessageButtons::CancelTryAgainContinue:
        return {
            cancel(), {MessageButton::TryAgain, "Try again!"}, {MessageButton::Continue, Wording(AppButtonContinue)}};
    case MessageButtons::Ok:
        break;
    }
    return {ok()};
}

} // namespace

MessageButton ShowAppMessageBox(const QString& text, MessageIcon icon, MessageButtons buttons, const QString& caption)
{
    if (icon == MessageIcon::Question && buttons != MessageButtons::YesNo)
        buttons = MessageButtons::YesNoCancel;
    return ShowMessageBox({text, caption.isEmpty() ? DefaultCaption(icon) : caption, icon, ButtonsOf(buttons)});
}
