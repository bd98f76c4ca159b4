#include "exercises/input/VekEditEx.h"

#include "base/program/Messages.h"
#include "exercises/input/IntlKeysEx.h"
#include "platform/gui/Form.h"

#include <QKeyEvent>

bool IsSteppingKey(const QKeyEvent& press)
{
    const int key = press.key();
    return (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) &&
           !press.modifiers().testFlag(Qt::AltModifier);
}

TVekEdit::TVekEdit(QWidget* parent) : QLineEdit(parent), strip_(new TIntlKeyMap(*this, [this] { return isReadOnly(); }))
{}

void TVekEdit::SetKeyboardLanguage(TLanguage language)
{
    strip_->SetKeyboardLanguage(language);
}

bool TVekEdit::event(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QLineEdit::event(event);
    SendMessage(FindParentForm(this), AppMessage::UserInput);
    const auto& press = static_cast<QKeyEvent&>(*event);
    if (!IsSteppingKey(press) || isReadOnly())
        return QLineEdit::event(event);
    SendMessage(parent(), AppMessage::StepGap, press.modifiers().testFlag(Qt::ShiftModifier) ? StepBackwards : 0);
    return true;
}
