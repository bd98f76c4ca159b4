#include "exercises/editor/document/Words.h"

#include "base/CharClasses.h"

namespace {

constexpr QStringView PictureCode = u"\\PICT:";

bool IsPartOfWord(QChar c, bool quotes)
{
    return !c.isNull() && (IsWordChar(c) || (quotes && IsTypographicQuote(c)));
}

TCharRange BackslashToken(const TEditorDocument& document, int pos)
{
    if (document.At(pos - 1) == u'{' && QStringView(document.Text()).mid(pos).startsWith(PictureCode)) {
        const int brace = int(document.Text().indexOf(u'}', pos));
        return {pos - 1, brace < 0 ? document.Length() : brace + 1};
    }
    return document.Clipped({pos, pos + (document.At(pos + 1) == u'~' ? 3 : 2)});
}

TCharRange TildeToken(const TEditorDocument& document, int pos)
{
    const char16_t next = document.At(pos + 1).unicode();
    return {pos, pos + (next == u'#' || next == u'*' || (next >= u'a' && next <= u'z') ? 2 : 1)};
}

} // namespace

int UnspacedStart(const TEditorDocument& document, int pos)
{
    while (!IsWhiteOrNul(document.At(pos - 1)))
        --pos;
    return pos;
}

int UnspacedEnd(const TEditorDocument& document, int pos)
{
    while (!IsWhiteOrNul(document.At(pos)))
        ++pos;
    return std::min(pos, document.Length());
}

int WordBoundary(const TEditorDocument& document, int pos, bool forward)
{
    if (forward) {
        for (pos = UnspacedEnd(document, pos); IsWhiteSpaceChar(document.At(pos));)
            ++pos;
        return pos;
    }
    while (IsWhiteSpaceChar(document.At(pos - 1)))
        --pos;
    return UnspacedStart(document, pos);
}

int CharBoundary(const TEditorDocument& document, int pos, bool forward)
{
    const int step = forward ? 1 : -1;
    pos += step;
    if (document.At(pos).isLowSurrogate() && document.At(pos - 1).isHighSurrogate())
        pos += step;
    return std::clamp(pos, 0, document.Length());
}

TCharRange WordRangeAt(const TEditorDocument& document, int pos, bool quotes)
{
    TCharRange word{pos, pos};
    while (IsPartOfWord(document.At(word.End), quotes))
        ++word.End;
    while (!word.IsEmpty() && IsPartOfWord(document.At(word.Start - 1), quotes))
        --word.Start;
    return word;
}

TCharRange NextSpellToken(const TEditorDocument& document, int pos, bool quotes)
{
    for (; pos < document.Length(); ++pos) {
        const QChar c = document.At(pos);
        if (c == u'\\')
            return BackslashToken(document, pos);
        if (c == u'~')
            return TildeToken(document, pos);
        if (IsPartOfWord(c, quotes))
            return {pos, WordRangeAt(document, pos, quotes).End};
    }
    return {pos, pos};
}

TAnchorState FindAnchorPair(const TAnchorList& anchors, int caret)
{
    TAnchorState state;
    int before = -1;
    int after = -1;
    for (int i = 0; i < anchors.GetCount(); ++i) {
        const TAnchorEntry& entry = anchors.GetItem(i);
        if (entry.Start == caret && state.AtCaret < 0)
            state.AtCaret = i;
        if (entry.Value.IsNeutral())
            continue;
        // An anchor at the caret belongs to the field that it opens or closes.
        if (entry.Start < caret || (entry.Start == caret && !entry.Value.IsClosing()))
            before = i;
        else if (after < 0)
            after = i;
    }
    if (before >= 0 && anchors.GetItem(before).Value.Kind == AnchorKind::Opening) {
        state.Opening = before;
        if (after >= 0 && anchors.GetItem(after).Value.IsClosing())
            state.Closing = after;
    }
    return state;
}

int NeighbourFieldEnd(const TAnchorList& anchors, int caret, bool forward)
{
    const TAnchorState state = FindAnchorPair(anchors, caret);
    if (!state.IsInField())
        return -1;
    const int step = forward ? 1 : -1;
    for (int i = (forward ? state.Closing : state.Opening) + step; i >= 0 && i < anchors.GetCount(); i += step)
        if (anchors.GetItem(i).Value.IsClosing())
            return anchors.GetItem(i).Start;
    return -1;
}
