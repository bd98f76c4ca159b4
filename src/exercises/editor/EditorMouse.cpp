// The editor's mouse: selecting, following links and looking words up.
#include "exercises/editor/EditorW2.h"

#include "base/CharClasses.h"
#include "base/program/Messages.h"
#include "platform/core/Text.h"
#include "platform/gui/Mouse.h"

namespace {

bool IsDoubleClick(const QMouseEvent& event)
{
    return event.type() == QEvent::MouseButtonDblClick;
}

} // namespace

TTextHit TWideEditorControl::HitAt(const QMouseEvent& event, THitTest flags)
{
    const TPoint point = MousePoint(event) - TextArea().TopLeft() + offset_;
    return CharIndexAt(point.X, point.Y, flags);
}

void TWideEditorControl::mousePressEvent(QMouseEvent* event)
{
    const QPointer<QWidget> parent = parentWidget(); // a link's handler may remove this control
    const Qt::MouseButton button = event->button();
    const int pos = HitAt(*event).Pos;
    mouseInside_ = true;
    if (button == Qt::LeftButton && CanSelect())
        StartSelecting(*event);

    const bool followsLinks =
        button == Qt::LeftButton || (button == Qt::RightButton && Options.Has(eoRightButtonHyperlink));
    const bool followed = followsLinks && (IsDoubleClick(*event) || !Options.Has(eoTargetDblClk)) && FollowLink(pos);
    if (!followed && button == Qt::RightButton)
        LookUpWord(pos);
    SendMessage(parent, AppMessage::StopActivity);
}

void TWideEditorControl::StartSelecting(const QMouseEvent& event)
{
    setFocus(Qt::MouseFocusReason);
    selecting_ = false;
    MoveCaret(HitAt(event, {HitTest::NearestEdge, HitTest::Outside, HitTest::ReportLineEnd}), false,
              {CaretOption::SetPreferredX, CaretOption::CheckSpell});
    if (IsDoubleClick(event))
        Select(WordRangeAt(caret_));
    else
        selecting_ = true;
}

bool TWideEditorControl::FollowLink(int pos)
{
    const QString tag = AnsiToWide(document_.MarkupTagAt(pos));
    if (tag.isEmpty() || (!OnTargetSelect && !OnStringTargetSelect))
        return false;
    selecting_ = false;
    bool fits = false;
    const unsigned id = tag.toUInt(&fits);
    if (OnTargetSelect && fits && std::ranges::all_of(tag, [](QChar c) { return c.isDigit(); }))
        OnTargetSelect(id);
    else
        Notify(OnStringTargetSelect, tag);
    return true;
}

void TWideEditorControl::LookUpWord(int pos)
{
    const QString word = document_.TextOf(WordRangeAt(pos)).remove(SoftHyphenMark).remove(u'°');
    if (!word.isEmpty() && IsWordCharsOnly(word))
        Notify(OnLookupWordEvent, word);
}

void TWideEditorControl::mouseMoveEvent(QMouseEvent* event)
{
    const bool dragging = event->buttons().testFlag(Qt::LeftButton);
    selecting_ = selecting_ && dragging;
    if (selecting_)
        MoveCaret(HitAt(*event, {HitTest::NearestEdge, HitTest::Outside}), true, CaretOption::SetPreferredX);
    else
        UpdateCursor(*event);

    const bool inside = ClientRect().Contains(MousePoint(*event));
    if (std::exchange(mouseInside_, inside) && !inside && dragging)
        Notify(OnMouseLeave);
}

void TWideEditorControl::mouseReleaseEvent(QMouseEvent*)
{
    selecting_ = false;
}

void TWideEditorControl::UpdateCursor(const QMouseEvent& event)
{
    const int pos = HitAt(event).Pos;
    const TCharRange selection = Selection();
    if (!selection.IsEmpty() && pos >= selection.Start && pos <= selection.End)
        setCursor(Qt::ArrowCursor);
    else
        setCursor(Markups().FindAt(pos) ? HyperlinkCursor : TextCursor);
}
