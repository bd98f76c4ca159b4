#include "exercises/editor/LineBreaker.h"

#include "base/CharClasses.h"
#include "exercises/editor/document/Words.h"

#include <QTextBoundaryFinder>

namespace {

constexpr int MarkWidth = 10; // of a hard break and of the end of the text
// Breaks inside a word do not depend on its neighbours, so a long paragraph is analysed in sections.
constexpr int SectionLength = 256;

bool IsBreakingSpace(QChar c)
{
    return c.isSpace() && c != NoBreakSpaceChar && !IsLineBreakChar(c);
}

// What a word never runs across.
bool IsBarrier(QChar c)
{
    return c.isNull() || IsLineBreakChar(c) || IsAnchorChar(c);
}

ItemKind KindOf(QChar c)
{
    return c == u'\t' ? ItemKind::Tab : IsAnchorChar(c) ? ItemKind::Anchor : ItemKind::Text;
}

} // namespace

TLineBreaker::TLineBreaker(const TEditorDocument& document, const TLayoutSettings& settings)
    : document_(document), settings_(settings), measurer_(document, settings)
{}

TDisplayLine TLineBreaker::LayoutLine(int start)
{
    const auto [end, reach] = FitLine(start);
    TDisplayLine line{.Start = start, .Length = end - start, .Reach = reach - start};
    const double x = AddTextItems(line, {start, end});
    if (IsLineBreakChar(document_.At(end)))
        line.Items.push_back({ItemKind::Break, line.Length++, 1, x, MarkWidth, &measurer_.FontAt(end)});
    else if (end == document_.Length() || end == start) // where not one character fits, the layout ends
        line.Items.push_back({ItemKind::End, line.Length, 1, x, MarkWidth, &measurer_.DefaultFont()});

    for (const TDisplayItem& item : line.Items) {
        line.Ascent = std::max(line.Ascent, item.Font->Ascent);
        line.Descent = std::max(line.Descent, item.Font->Descent);
    }
    return line;
}

TLineBreaker::TFit TLineBreaker::FitLine(int start)
{
    double x = 0;
    int pos = start;
    bool atLineStart = true; // nothing but anchors before the position
    while (pos < document_.Length() && !IsLineBreakChar(document_.At(pos))) {
        const TWord word = MeasureWord(pos, x);
        if (word.Overflows)
            return {atLineStart ? FitCharacters(word.Range, x) : EndBeforeWord(start, word.Range), word.Range.End};
        atLineStart = atLineStart && IsAnchorChar(document_.At(pos));
        x = word.Right;
        pos = word.Range.End;
    }
    return {pos, pos};
}

int TLineBreaker::EndBeforeWord(int start, TCharRange word)
{
    for (int pos = word.Start - 1; pos >= start; --pos)
        if (document_.At(pos) == ManualBreakChar)
            return pos + 1;
    int end = word.Start;
    while (IsBlankChar(document_.At(end)))
        ++end;
    return end;
}

int TLineBreaker::FitCharacters(TCharRange word, double x)
{
    for (int pos = word.Start; pos < word.End; ++pos) {
        x += measurer_.Advance(pos, x);
        if (x > settings_.LineWidth)
            return pos;
    }
    return word.End;
}

// A word takes the spaces before it and the hyphen after it. An anchor is a word of its own, and never too wide.
// Measuring stops at the first character that runs past the line: the rest of the word cannot change where the
// line ends, and a run of letters without a break may be as long as the text.
TLineBreaker::TWord TLineBreaker::MeasureWord(int start, double x)
{
    int pos = start;
    const auto fits = [&] { return x <= settings_.LineWidth; };
    const auto take = [&] { x += measurer_.Advance(pos++, x); };
    if (IsAnchorChar(document_.At(pos))) {
        take();
        return {{start, pos}, x, false};
    }
    while (fits() && IsBreakingSpace(document_.At(pos)))
        take();
    if (fits() && !IsBarrier(document_.At(pos))) {
        do
            take();
        while (fits() && !IsBarrier(document_.At(pos)) && !IsBreakingSpace(document_.At(pos)) && !MayBreakBefore(pos));
        if (fits() && IsHyphenChar(document_.At(pos)))
            take();
    }
    // A soft hyphen that ends the word shows when the line breaks there, so the word must fit with it.
    const double hyphen = measurer_.IsHiddenHyphen(pos - 1) ? measurer_.HyphenWidth(pos - 1) : 0;
    return {{start, pos}, x, x + hyphen > settings_.LineWidth};
}

bool TLineBreaker::MayBreakBefore(int pos)
{
    if (!analysed_.Contains(pos))
        AnalyseBreaks(pos);
    return (softBreaks_[pos - analysed_.Start] || IsHyphenChar(document_.At(pos))) &&
           !IsPunctuationChar(document_.At(pos - 1));
}

void TLineBreaker::AnalyseBreaks(int pos)
{
    analysed_ = {UnspacedStart(document_, pos), UnspacedEnd(document_, pos + SectionLength)};
    softBreaks_.assign(analysed_.Length() + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, document_.Text().data() + analysed_.Start,
                               analysed_.Length());
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary())
        softBreaks_[at] = true;
}

double TLineBreaker::AddTextItems(TDisplayLine& line, TCharRange text)
{
    double x = 0;
    for (int pos = text.Start; pos < text.End; ++pos) {
        const ItemKind kind = KindOf(document_.At(pos));
        const TEditorFont* font = kind == ItemKind::Anchor ? &measurer_.DefaultFont() : &measurer_.FontAt(pos);
        const bool continues = kind == ItemKind::Text && !line.Items.empty() && line.Items.back().Kind == kind &&
                               line.Items.back().Font == font;
        if (!continues)
            line.Items.push_back({kind, pos - text.Start, 0, x, 0, font});

        TDisplayItem& item = line.Items.back();
        item.EndsInHyphen = pos == text.End - 1 && measurer_.IsHiddenHyphen(pos);
        x += item.EndsInHyphen ? measurer_.HyphenWidth(pos) : measurer_.Advance(pos, x);
        ++item.Length;
        item.Width = x - item.X;
    }
    return x;
}
