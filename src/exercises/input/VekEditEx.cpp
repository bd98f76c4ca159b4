#include "exercises/input/VekEditEx.h"

#include "base/program/Messages.h"
#include "exercises/input/IntlKeysEx.h"
#include "platform/gui/Form.h"

#include <QKeyEvent>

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
    const int key = press.key();
    const bool steps = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!steps || isReadOnly() || press.modifiers().testFlag(Qt::AltModifier))
        return QLineEdit::event(event);
    SendMessage(parent(), AppMessage::StepGap, press.modifiers().testFlag(Qt::ShiftModifier) ? StepBackwards : 0);
    return true;
}
