// What follows the editor's edits and its caret: spelling marks, and the field between two anchors.
#include "exercises/editor/EditorW2.h"

#include "base/CharClasses.h"

void TWideEditorControl::CheckSpelling(TCharRange range, std::optional<int> caret)
{
    typedWord_ = {};
    if (!displayOptions_.Has(doShowSpell))
        return;
    bool changed = document_.SpellMarks.DeleteIf([&](const TSpellCheckEntry& mark) { return mark.Overlaps(range); });
    for (int pos = range.Start; OnSpellCheckWord && pos < range.End;) {
        const TCharRange token = NextSpellToken(document_, pos, Options.Has(eoAllowTypographicalQuote));
        if (token.IsEmpty())
            break;
        // The walk checks the token that it meets, also one that begins behind the end of the range.
        if (token.End > range.End)
            changed |=
                document_.SpellMarks.DeleteIf([&](const TSpellCheckEntry& mark) { return mark.Overlaps(token); });
        pos = token.End;
        TSpellCheckWord word{document_.TextOf(token).remove(SoftHyphenMark), token.Start, token.Length(),
                             token.End == caret};
        if (word.UnderConstruction)
            typedWord_ = token;
        if (OnSpellCheckWord(word)) {
            document_.SpellMarks.AddSorted(document_.Clipped({word.Start, word.Start + word.Len}),
                                           {word.Color, word.Style});
            changed = true;
        }
    }
    if (changed)
        Invalidate();
}

void TWideEditorControl::CheckSpellingAll()
{
    document_.SpellMarks.Clear();
    CheckSpelling({0, TextLength()});
}

void TWideEditorControl::RecheckSpellingAround(TCharRange edited, int caret)
{
    CheckSpelling({WordBoundary(document_, edited.Start, false), UnspacedEnd(document_, edited.End)}, caret);
}

void TWideEditorControl::FinishTypedWord()
{
    if (!typedWord_.IsEmpty())
        CheckSpelling(typedWord_);
}

void TWideEditorControl::UpdateAnchorState(bool force)
{
    const TAnchorList& anchors = document_.Anchors;
    const TAnchorState state = FindAnchorPair(anchors, caret_);
    const bool changed = std::exchange(anchorState_, state) != state;
    if (changed && displayOptions_.Has(doHighlightAnchor))
        HighlightAnchorRange(
            state.IsInField() ? TCharRange{anchors.GetItem(state.Opening).Start, anchors.GetItem(state.Closing).Start}
                              : TCharRange{});
    if (changed || force)
        Notify(OnAnchorChange, state.Opening, state.Closing, state.AtCaret);
}

void TWideEditorControl::HighlightAnchorRange(TCharRange range)
{
    if (!Selection().IsEmpty())
        return;
    const TCharRange before = document_.Overlay.Bounds();
    document_.Overlay.Clear();
    document_.Overlay.AddSorted(range, clBlack);
    const TCharRange first = before.IsEmpty() ? range : before;
    const TCharRange second = range.IsEmpty() ? before : range;
    if (!first.IsEmpty())
        RelayoutFrom({std::min(first.Start, second.Start), std::max(first.End, second.End)}, 0);
}

void TWideEditorControl::MoveToField(bool forward)
{
    if (const int end = NeighbourFieldEnd(document_.Anchors, caret_, forward); end >= 0)
        SetCaretPos(end);
}
