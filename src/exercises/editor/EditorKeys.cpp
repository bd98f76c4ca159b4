// The editor's keyboard and input methods.
#include "exercises/editor/DisplayList.h"
#include "exercises/editor/EditorW2.h"

#include "base/CharClasses.h"
#include "platform/gui/Keyboard.h"

#include <QKeyEvent>

namespace {

const std::string DebugTag = "DEBUG";

// The characters that Ctrl types; 0 for any other key.
char32_t SpecialCharacterOf(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const int key = event.key();
    if (!modifiers.testFlag(Qt::ControlModifier))
        return 0;
    if (modifiers.testAnyFlags(Qt::AltModifier | Qt::GroupSwitchModifier))
        return key != Qt::Key_Slash && key != Qt::Key_Question ? 0 : shift ? U'‡' : U'†';
    if (modifiers.testFlag(Qt::KeypadModifier))
        return key == Qt::Key_8 ? U'ˈ' : key == Qt::Key_2 ? U'ˌ' : key == Qt::Key_5 ? U'‧' : 0;
    if (const int digit = DigitOfKey(event); shift && (digit == 8 || digit == 9))
        return digit == 8 ? U'«' : U'»';
    return key == Qt::Key_Minus ? SoftHyphenMark : key == Qt::Key_Period ? U'•' : 0;
}

bool IsTypeable(QChar c)
{
    constexpr char16_t DeleteChar = 0x7F;
    return c == u'\t' || (c >= u' ' && c != DeleteChar);
}

} // namespace

bool TWideEditorControl::focusNextPrevChild(bool next)
{
    const bool typesTab = hasFocus() && !readOnly_ && WantKeys.Has(wkTab);
    return !typesTab && TCustomControl::focusNextPrevChild(next);
}

void TWideEditorControl::keyPressEvent(QKeyEvent* event)
{
    event->setAccepted((OnKeyDown && OnKeyDown(*event)) || (CanSelect() && HandleKey(*event)));
}

bool TWideEditorControl::HandleKey(const QKeyEvent& event)
{
    if (const char32_t special = SpecialCharacterOf(event)) {
        InsertChar(special);
        return true;
    }
    if (event.modifiers().testFlag(Qt::AltModifier))
        return false;
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    return HandleMovementKey(event.key(), shift, control) || HandleEditingKey(event.key(), shift, control) ||
           (control ? HandleShortcut(event.key()) : HandleCharacters(event));
}

bool TWideEditorControl::HandleCharacters(const QKeyEvent& event)
{
    const QString text = event.text();
    if (readOnly_ || text.isEmpty() || !std::ranges::all_of(text, IsTypeable))
        return false;
    TypeText(text);
    return true;
}

bool TWideEditorControl::HandleEditingKey(int key, bool shift, bool control)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return HandleReturn(shift, control);
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && control)
        MoveToField(!shift);
    else if (key == Qt::Key_Insert && control)
        CopyToClipboard();
    else if (readOnly_)
        return false;
    else if (key == Qt::Key_Insert && shift)
        PasteFromClipboard();
    else if (key == Qt::Key_Backspace && !shift && !control)
        HandleBackspace();
    else if (key == Qt::Key_Delete)
        HandleDelete(shift, control);
    else
        return key == Qt::Key_Space && HandleSpace(shift, control);
    return true;
}

bool TWideEditorControl::HandleShortcut(int key)
{
    if (readOnly_ && key != Qt::Key_A && key != Qt::Key_C)
        return false;
    switch (key) {
    case Qt::Key_A:
        SelectAll();
        break;
    case Qt::Key_C:
        CopyToClipboard();
        break;
    case Qt::Key_F:
    case Qt::Key_K:
        if (!Options.Has(eoPlainEdit))
            SetSelStyle(key == Qt::Key_F ? FontStyle::Bold : FontStyle::Italic, true);
        break;
    case Qt::Key_G:
        UpperCaseSelection();
        break;
    case Qt::Key_H:
        SelectNextMarkup();
        break;
    case Qt::Key_L:
        PasteMarkupNumber();
        break;
    case Qt::Key_M:
        SetSelMarkup(DebugTag);
        break;
    case Qt::Key_U:
        EnlargeSelection();
        break;
    case Qt::Key_V:
        PasteFromClipboard();
        break;
    case Qt::Key_X:
        CutToClipboard();
        break;
    default:
        return false;
    }
    return true;
}

bool TWideEditorControl::HandleReturn(bool shift, bool control)
{
    if (!WantKeys.Has(wkReturn))
        return false;
    if (Options.Has(eoConfirmEdit))
        Notify(OnConfirmEvent);
    else if (readOnly_ || control || Options.Has(eoSingleLine))
        return false;
    else
        InsertChar(shift ? NewLineChar : ParagraphEndChar);
    return true;
}

bool TWideEditorControl::HandleSpace(bool shift, bool control)
{
    if (shift) {
        InsertChar(control ? ZeroWidthSpaceChar : NoBreakSpaceChar);
    } else if (control && !Selection().IsEmpty()) {
        document_.ResetAttributes(Selection());
        AttributesChanged(Selection());
    }
    return shift || control;
}

void TWideEditorControl::HandleBackspace()
{
    if (!Selection().IsEmpty())
        DeleteSelection();
    else if (caret_ > 0)
        DeleteAtCaret({CharBoundary(document_, caret_, false), caret_});
}

void TWideEditorControl::HandleDelete(bool shift, bool control)
{
    const TCharRange selection = Selection();
    if (selection.IsEmpty()) {
        if (caret_ < TextLength())
            DeleteAtCaret({caret_, CharBoundary(document_, caret_, true)});
    } else if (control) {
        if (document_.Markups.DeleteIf([&](TCharRange link) { return link == selection; }))
            AttributesChanged(selection);
    } else if (shift) {
        CutToClipboard();
    } else {
        DeleteSelection();
    }
}

bool TWideEditorControl::HandleMovementKey(int key, bool shift, bool control)
{
    const bool sideways = key == Qt::Key_Left || key == Qt::Key_Right;
    const bool upOrDown = key == Qt::Key_Up || key == Qt::Key_Down;
    if ((sideways && !WantKeys.Has(wkArrowLeftRight)) || (upOrDown && !WantKeys.Has(wkArrowUpDown)))
        return TCustomControl::focusNextPrevChild(key == Qt::Key_Right || key == Qt::Key_Down);

    const TTextHit target = MovementTarget(key, shift, control);
    if (target.Pos < 0)
        return false;
    TCaretOptions options = CaretOption::CheckSpell;
    options.Set(CaretOption::SetPreferredX, sideways || key == Qt::Key_Home || key == Qt::Key_End);
    MoveCaret(target, shift, options);
    return true;
}

// No position for a key that is no movement key.
TTextHit TWideEditorControl::MovementTarget(int key, bool shift, bool control)
{
    const TDisplayList& list = DisplayList();
    const int lineIndex = list.LineAtChar(caretAtLineEnd_ ? caret_ - 1 : caret_);
    const TDisplayLine& line = list.Lines()[lineIndex];
    const auto inLine = [&](int index) {
        if (index == lineIndex || index < 0 || index >= std::ssize(list.Lines()))
            return TTextHit{caret_, caretAtLineEnd_};
        return list.CharAtX(preferredX_, index, {HitTest::NearestEdge, HitTest::Outside, HitTest::ReportLineEnd});
    };
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool forward = key == Qt::Key_Right;
        if (control)
            return {WordBoundary(document_, caret_, forward)};
        const TCharRange selection = Selection();
        const int outerEnd = forward ? selection.End : selection.Start;
        return {CharBoundary(document_, selection.IsEmpty() ? caret_ : shift ? selEnd_ : outerEnd, forward)};
    }
    case Qt::Key_Up:
        return inLine(lineIndex - 1);
    case Qt::Key_Down:
        return inLine(lineIndex + 1);
    case Qt::Key_PageUp:
        return inLine(list.LineAtY(line.Top - TextArea().Height()));
    case Qt::Key_PageDown:
        return inLine(list.LineAtY(line.Top + TextArea().Height()));
    case Qt::Key_Home:
        return {control ? 0 : line.Start};
    case Qt::Key_End:
        if (control)
            return {TextLength()};
        return shift && line.EndsIn(ItemKind::Break) ? TTextHit{line.End()} : line.LastPosition();
    default:
        return {};
    }
}

void TWideEditorControl::MoveCaret(TTextHit target, bool extend, TCaretOptions options)
{
    if (extend)
        SetSelection(Selection().IsEmpty() ? caret_ : selStart_, target.Pos);
    options.Set(CaretOption::KeepSelection, extend);
    options.Set(CaretOption::AtLineEnd, target.AtLineEnd);
    SetCaretPos(target.Pos, options);
}

void TWideEditorControl::inputMethodEvent(QInputMethodEvent* event)
{
    if (readOnly_)
        return event->ignore();
    preedit_ = event->preeditString();
    if (event->replacementLength() > 0) {
        const int start = caret_ + event->replacementStart();
        DeleteAtCaret(document_.Clipped({start, start + event->replacementLength()}));
    }
    TypeText(event->commitString());
    ShowCaret();
}

QVariant TWideEditorControl::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCursorRectangle:
        return ToQRect(CaretRect());
    case Qt::ImFont:
        return ToQFont(Font());
    case Qt::ImCurrentSelection:
        return GetSelText();
    default:
        return TCustomControl::inputMethodQuery(query);
    }
}
