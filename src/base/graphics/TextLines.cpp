#include "base/graphics/TextOutput.h"

#include "base/CharClasses.h"

#include <QTextBoundaryFinder>

namespace {

const QString Ellipsis = "...";

bool IsSeparator(QChar c)
{
    return IsBlankChar(c) || IsHyphenChar(c);
}

// Breaks text into lines between words, before an ideograph that follows a letter, and between the words of Thai,
// which has no blanks.
class TLineBreaker
{
public:
    TLineBreaker(const TFont& font, const QString& text, std::optional<int> width)
        : font_(font), text_(text), width_(width)
    {}

    QStringList Lines()
    {
        QStringList lines;
        for (qsizetype start = 0; start < text_.size();) {
            const qsizetype end = LineEnd(start);
            lines << text_.mid(start, end - start);
            start = Skip(end, IsLineBreakChar);
        }
        return lines;
    }

private:
    qsizetype Skip(qsizetype at, bool (*matches)(QChar)) const
    {
        while (at < text_.size() && matches(text_[at]))
            ++at;
        return at;
    }

    qsizetype ParagraphEnd(qsizetype at) const
    {
        while (at < text_.size() && !IsLineBreakChar(text_[at]))
            ++at;
        return at;
    }

    bool StartsWord(qsizetype at)
    {
        const QChar c = text_[at];
        if (GetUnicodeBlock(c) == UnicodeBlock::Thai) {
            if (!dictionary_.isValid())
                dictionary_ = QTextBoundaryFinder(QTextBoundaryFinder::Line, text_);
            dictionary_.setPosition(at);
            return dictionary_.isAtBoundary();
        }
        // An ideograph starts a word only after a letter or digit: one after a bracket or a stop stays with it, so
        // that an opening bracket never ends a line.
        return IsCJKChar(c) && c != u'、' && c != u'。' && IsWordChar(text_[at - 1]);
    }

    qsizetype WordEnd(qsizetype from)
    {
        const qsizetype start = Skip(from, IsSeparator);
        qsizetype at = start;
        while (at < text_.size() && !IsSeparator(text_[at]) && !IsLineBreakChar(text_[at]) &&
               (at == start || !StartsWord(at)))
            ++at;
        return at;
    }

    qsizetype LineEnd(qsizetype start)
    {
        qsizetype end = start;
        while (end < text_.size() && !IsLineBreakChar(text_[end])) {
            const qsizetype next = WordEnd(end);
            const bool fits = !width_ || UniGetTextExtent(font_, text_.mid(start, next - start)).Width <= *width_;
            // When not even the first word fits, the rest of the paragraph forms the line, cut off at the edge.
            if (!fits)
                return end == start ? ParagraphEnd(start) : Skip(end, IsBlankChar);
            end = next;
        }
        return end;
    }

    const TFont& font_;
    const QString& text_;
    std::optional<int> width_;
    QTextBoundaryFinder dictionary_;
};

QStringList BreakLines(const TFont& font, const QString& text, int width, TTextFormat format)
{
    if (format.Has(TextFormat::SingleLine))
        return {text};
    return TLineBreaker(font, text, format.Has(TextFormat::WordBreak) ? std::optional(width) : std::nullopt).Lines();
}

QString Shortened(const TCanvas& canvas, QString text, int width)
{
    if (UniCanvasTextWidth(canvas, text) <= width)
        return text;
    const int room = width - UniCanvasTextWidth(canvas, Ellipsis);
    while (!text.isEmpty() && UniCanvasTextWidth(canvas, text) > room)
        text.chop(text.back().isLowSurrogate() ? 2 : 1);
    return text + Ellipsis;
}

// Each line is clipped to its own box, so that the last one shows whole where it reaches below the rectangle.
void DrawLine(TCanvas& canvas, const QString& line, const TRect& rect, int y, TTextFormat format)
{
    const auto saved = canvas.Save();
    if (!format.Has(TextFormat::NoClip))
        canvas.IntersectClip(
            format.Has(TextFormat::SingleLine) ? rect : TRect{rect.Left, y, rect.Right, y + canvas.TextHeight()});
    if (format.Has(TextFormat::Right))
        UniExtTextOut(canvas, rect.Right, y, line, TextAnchor::Right);
    else if (format.Has(TextFormat::Center))
        UniExtTextOut(canvas, rect.Center().X, y, line, TextAnchor::Center);
    else
        UniExtTextOut(canvas, rect.Left, y, line);
}

int UniRenderText(TCanvas& canvas, const QString& text, const TRect& rect, TTextFormat format)
{
    const int lineHeight = canvas.TextHeight();
    if (format.Has(TextFormat::SingleLine)) {
        const int y = format.Has(TextFormat::VCenter) ? (rect.Top + rect.Bottom - lineHeight) / 2 : rect.Top;
        DrawLine(canvas, format.Has(TextFormat::EndEllipsis) ? Shortened(canvas, text, rect.Width()) : text, rect, y,
                 format);
        return lineHeight;
    }
    int y = rect.Top;
    for (const QString& line : BreakLines(canvas.Font, text, rect.Width(), format)) {
        DrawLine(canvas, line, rect, y, format);
        y += lineHeight;
        if (y >= rect.Bottom)
            break;
    }
    return y - rect.Top;
}

} // namespace

int UniDrawText(TCanvas& canvas, const QString& text, const TRect& rect, TTextFormat format)
{
    return TextSettings().UsesOwnTextOutput() ? UniRenderText(canvas, text, rect, format)
                                              : canvas.DrawText(text, rect, format);
}

TSize UniMeasureText(const TCanvas& canvas, const QString& text, int width, TTextFormat format)
{
    if (!TextSettings().UsesOwnTextOutput())
        return canvas.MeasureText(text, width, format);
    TSize size;
    for (const QString& line : BreakLines(canvas.Font, text, width, format))
        size = {std::max(size.Width, UniCanvasTextWidth(canvas, line)), size.Height + canvas.TextHeight()};
    return size;
}
