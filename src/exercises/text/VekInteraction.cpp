// What the mouse does in a text exercise.
#include "exercises/text/VekCtrl.h"

#include "base/BFMisc.h"
#include "base/graphics/TextOutput.h"
#include "coursedata/course/TextMarkup.h"
#include "platform/core/Clock.h"
#include "platform/gui/Application.h"

#include <QMouseEvent>

using enum TVekControlMode;

void TVekControl::mousePressEvent(QMouseEvent* event)
{
    const TPoint point = FromQPoint(event->pos());
    const bool left = event->button() == Qt::LeftButton;
    if (State().Has(ControlState::Disabled) || draggedTile_)
        return;
    EnsureLayout();
    if (left && ClickInPreview && Preview())
        return OnClick ? OnClick() : void();
    DoFirstChange();
    if (const int link = IndexAt(layout_.Links, point); left && link != NoItem)
        SendToForm(AppMessage::LinkCommand, layout_.Links[link].Text);
    if ((left && PressOnMicro(point)) || PressOnIcon(point))
        return;
    if (event->button() == Qt::RightButton)
        PressToLookUp(point);
    else if (left && InputMode() != TInputMode::Answer)
        PressAfterSolving(point);
    else if (left && !State().Has(ControlState::InputClosed))
        PressToAnswer(point);
}

// A typed gap opens its editor instead, which the active position then follows.
bool TVekControl::PressOnMicro(TPoint point)
{
    const int micro = InputMode() == TInputMode::Answer && !(SpeechInput && Mode == FillIn) ? MicroAt(point) : NoItem;
    if (micro == NoItem)
        return false;
    SetActiveMicro(micro);
    setFocus();
    return true;
}

bool TVekControl::PressOnIcon(TPoint point)
{
    const int index = IndexAt(layout_.Icons, point);
    if (index == NoItem)
        return false;
    const auto& [rect, command] = layout_.Icons[index];
    if (command.startsWith(u'@'))
        SendToForm(AppMessage::OpenGrammarDocument, command.mid(1));
    else if (command.startsWith(u'~') && command.size() > 1)
        PlayTrack(command.at(1).unicode(), true, rect.TopLeft());
    else if (!command.isEmpty())
        SendToForm(AppMessage::LookUpWord, command);
    return true;
}

const TAudioTrack* TVekControl::TrackAt(TPoint point) const
{
    const auto found = std::ranges::find_if(layout_.AudioTracks, [&](const TAudioTrack& region) {
        return region.Code != TAudioTrack::NoLetter && region.Rect.Contains(point);
    });
    return found == layout_.AudioTracks.end() ? nullptr : &*found;
}

void TVekControl::PressAfterSolving(TPoint point)
{
    const TAudioTrack* region = TrackAt(point);
    if (!region)
        return;
    const char16_t letter = region->Code;
    if (letter == u'#' && SoundItems && !region->Word.isEmpty()) {
        SendToForm(AppMessage::LookUpWord, region->Word);
        return;
    }
    if (ItemRecognition) {
        currentItem_ = letter;
        SendToForm(AppMessage::StartSentence, SentenceOfTrack(letter));
    }
    // The player shows above the sentence's start, where it shows for a speaker icon. The first track also holds the
    // heading above its sentence, which is no start of it.
    const auto& regions = layout_.AudioTracks;
    auto start = std::ranges::find_if(regions, [&](const TAudioTrack& r) { return r.Code == letter && !r.OnHeading; });
    if (start == regions.end())
        start = std::ranges::find(regions, letter, &TAudioTrack::Code);
    PlayTrack(TrackOfPlacedTile(letter), InputMode() == TInputMode::Listen, start->Rect.TopLeft());
}

// The text from the mark before up to the track's own, which is not that of a speaker icon.
QString TVekControl::SentenceOfTrack(char16_t letter) const
{
    const QString text = WorkingText();
    const QString mark = u'~' + QString(QChar(letter));
    qsizetype end = text.indexOf(mark);
    while (end > 0 && (text[end - 1] == u')' || text[end - 1] == u'\\') && text.indexOf(mark, end + 1) >= 0)
        end = text.indexOf(mark, end + 1);
    QString sentence = text.left(end);
    // A speaker icon's mark belongs to the sentence; it goes with the rest of the markup.
    const qsizetype previous = std::max<qsizetype>(0, sentence.lastIndexOf(u'~'));
    sentence.remove(0, previous > 0 && sentence[previous - 1] == u'\\' ? previous - 1 : previous);
    StripMarkupInPlace(sentence);
    return sentence.remove("\u00A0 ").remove(" \u00A0") + mark;
}

char16_t TVekControl::TrackOfPlacedTile(char16_t letter) const
{
    const auto clicked = std::ranges::find(layout_.Gaps, letter, &TGapPos::ItemCode);
    if (clicked == layout_.Gaps.end() || clicked->Entry.isEmpty())
        return letter;
    const auto own = std::ranges::find_if(layout_.Gaps, [&](const TGapPos& gap) {
        return gap.GroupNumber == clicked->GroupNumber && gap.Solution() == clicked->Entry && gap.ItemCode != 0;
    });
    return own == layout_.Gaps.end() ? letter : own->ItemCode;
}

void TVekControl::PressToLookUp(TPoint point)
{
    HideErrorExplanation();
    // The screen lets the blinking go on when it hides the dictionary.
    if (errorTimer_.isActive())
        IncludeState(ControlState::BlinkPaused);
    if (const int word = IndexAt(layout_.IndexedWords, point); word != NoItem)
        return LookUp(layout_.IndexedWords[word].Text, layout_.IndexedWords[word].Rect);
    if (const TTile* tile = Mode == DragDrop ? TileAt(point) : nullptr) {
        const TRect place = PlaceOf(*tile);
        const int textLeft = place.Center().X - UniGetTextExtent(Font(), RemoveSuperscripts(tile->Text)).Width / 2;
        LookUp(WordAt(tile->Text, point.X - textLeft), place);
    }
}

void TVekControl::PressToAnswer(TPoint point)
{
    const int gap = IndexAt(layout_.Gaps, point);
    if (IsTileMode(Mode)) {
        StartDrag(point);
    } else if (Mode == Marking) {
        ToggleMark(IndexAt(layout_.MarkWords, point));
    } else if (Mode == MultipleChoice) {
        ToggleCheckBox(IndexAt(layout_.CheckBoxes, point));
    } else if (IsTypedMode(Mode)) {
        HideErrorExplanation();
        CycleChoices ? CycleChoice(gap) : OpenEditor(std::max(gap, 0));
    }
    Invalidate();
}

void TVekControl::ToggleMark(int index)
{
    if (index == NoItem)
        return;
    layout_.MarkWords[index].Marked ^= true;
    for (TMarkWordPosition& mark : layout_.MarkWords)
        mark.Flagged = false;
    StopErrorBlink();
}

void TVekControl::ToggleCheckBox(int index)
{
    if (index == NoItem)
        return;
    layout_.CheckBoxes[index].Checked ^= true;
    for (TCheckBox& box : layout_.CheckBoxes) {
        if (box.Group == layout_.CheckBoxes[index].Group) {
            box.GroupAnswered = true;
            box.Flagged = false;
        }
    }
    if (std::ranges::none_of(layout_.CheckBoxes, &TCheckBox::Flagged))
        StopErrorBlink();
}

void TVekControl::CycleChoice(int gap)
{
    if (gap == NoItem)
        return;
    TGapPos& choice = layout_.Gaps[gap];
    if (++choice.CyclePosition >= choice.Alternatives.size())
        choice.CyclePosition = NoItem;
    choice.Entry = RemoveSuperscripts(choice.Alternatives.value(choice.CyclePosition)).replace(QChar::Nbsp, u' ');
    choice.CheckedWrong = false;
    choice.Visited = true;
}

void TVekControl::mouseMoveEvent(QMouseEvent* event)
{
    const TPoint point = FromQPoint(event->pos());
    if (draggedTile_)
        return DragOver(point);
    UpdateCursor(point);
    if (!errors_.empty() && ApplicationIsActive() && SendToForm(AppMessage::IsDictionaryVisible) == 0)
        HoverErrors(point);
}

void TVekControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    ReleaseMouse();
    UpdateCursor(FromQPoint(event->pos()));
}

void TVekControl::leaveEvent(QEvent*)
{
    HideErrorExplanation();
}

void TVekControl::UpdateCursor(TPoint point)
{
    if (State().Has(ControlState::Disabled) || (ClickInPreview && Preview()))
        return ShowCursor({});
    if (IndexAt(layout_.Links, point) != NoItem || IndexAt(layout_.Icons, point) != NoItem)
        return ShowCursor(ProgramCursor::Link);
    if (InputMode() != TInputMode::Answer && TrackAt(point))
        return ShowCursor(ItemRecognition ? ProgramCursor::Sagi : ProgramCursor::Speaker);
    if (InputMode() != TInputMode::Answer || State().Has(ControlState::InputClosed))
        return ShowCursor({});
    if (IsTypedMode(Mode) && IndexAt(layout_.Gaps, point) != NoItem)
        return CycleChoices ? ShowCursor(ProgramCursor::Toggle) : setCursor(Qt::IBeamCursor);
    if (MicroAt(point) != NoItem)
        return ShowCursor(ProgramCursor::Microphone);
    if (TileAt(point))
        return ShowCursor(ProgramCursor::HandOpen);
    const bool clickable = (Mode == MultipleChoice && IndexAt(layout_.CheckBoxes, point) != NoItem) ||
                           (Mode == Marking && IndexAt(layout_.MarkWords, point) != NoItem);
    ShowCursor(clickable ? std::optional(ProgramCursor::Link) : std::nullopt);
}

TRect TVekControl::PlaceOf(const TTile& tile) const
{
    return tile.Gap == NoItem ? tile.Rect : layout_.Gaps[tile.Gap].Rect;
}

TVekControl::TTile* TVekControl::TileAt(TPoint point)
{
    const auto found = std::ranges::find_if(tiles_, [&](const TTile& tile) {
        return (tile.Gap != NoItem || !State().Has(ControlState::FreeTilesHidden)) && PlaceOf(tile).Contains(point);
    });
    return found == tiles_.end() ? nullptr : &*found;
}

TVekControl::TTile* TVekControl::FindFreeTile(const std::function<bool(const TTile&)>& test)
{
    const auto found =
        std::ranges::find_if(tiles_, [&](const TTile& tile) { return tile.Gap == NoItem && test(tile); });
    return found == tiles_.end() ? nullptr : &*found;
}

void TVekControl::StartDrag(TPoint point)
{
    TTile* tile = TileAt(point);
    if (!tile || tile->Flight)
        return;
    draggedTile_ = tile;
    grabOffset_ = point - PlaceOf(*tile).TopLeft();
    tile->Flight.BeginDrag(*this, TileBitmap(*tile), PlaceOf(*tile).TopLeft());
    ShowCursor(ProgramCursor::HandClosed);
    DragOver(point);
}

// The tile snaps into an empty gap while the mouse is over it, and floats again when the mouse leaves.
void TVekControl::DragOver(TPoint point)
{
    TTile& tile = *draggedTile_;
    const int gap = IndexAt(layout_.Gaps, point);
    if (gap != tile.Gap && (gap == NoItem || layout_.Gaps[gap].Entry.isEmpty()))
        PutTile(tile, gap);
    tile.Flight->MoveDragTo(point - grabOffset_);
    tile.Flight->setVisible(tile.Gap == NoItem);
}

void TVekControl::ReleaseMouse()
{
    TTile* tile = std::exchange(draggedTile_, nullptr);
    if (!tile)
        return;
    if (tile->Gap == NoItem)
        Glide(*tile, 0);
    else
        tile->Flight.EndDrag();
    Invalidate();
}

// NoItem frees the tile.
void TVekControl::PutTile(TTile& tile, int gap)
{
    if (tile.Gap != NoItem)
        layout_.Gaps[tile.Gap].Entry.clear();
    tile.Gap = gap;
    if (gap != NoItem)
        layout_.Gaps[gap].Entry = tile.Text;
    Invalidate();

    if (!SpeechInput || layout_.Micros.empty())
        return;
    if (gap == NoItem && activeMicro_ == NoItem)
        SetActiveMicro(int(layout_.Micros.size()) - 1);
    if (activeMicro_ != NoItem && !IsMicroOpen(activeMicro_))
        StepMicro(false);
}

// The tile counts as lying at its new place at once; only its picture takes its time, after those before it.
void TVekControl::GlideTile(TTile& tile, int gap)
{
    if (isVisible() && !tile.Flight)
        tile.Flight.BeginDrag(*this, TileBitmap(tile), PlaceOf(tile).TopLeft());
    PutTile(tile, gap);
    const std::int64_t now = GetTickCount();
    if (tile.Flight)
        glidesEnd_ = now + Glide(tile, int(std::max<std::int64_t>(0, glidesEnd_ - now)));
}

// Returns the time until it arrives.
int TVekControl::Glide(TTile& tile, int delayMs)
{
    return tile.Flight->SlideDragTo(PlaceOf(tile).TopLeft(), delayMs, [this, &tile] {
        tile.Flight.EndDrag();
        Invalidate();
    });
}
