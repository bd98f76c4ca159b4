#include "exercises/editor/TextMeasurer.h"

#include "base/CharClasses.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

namespace {

constexpr int TabInterval = 40;
constexpr int PseudoTabWidth = 20;
constexpr int AnchorBarWidth = 3;
constexpr TFontStyles DrawnStyles = {FontStyle::Bold, FontStyle::Italic, FontStyle::Underline, FontStyle::StrikeOut};

// A stored colour with its top bit set names a colour of the desktop. Texts use those for "ordinary text".
TColor TextColorOf(TColor color)
{
    constexpr TColor SystemColorBit = 0x80000000;
    return color & SystemColorBit ? clBlack : color;
}

} // namespace

TTextMeasurer::TTextMeasurer(const TEditorDocument& document, const TLayoutSettings& settings)
    : document_(document), settings_(settings), defaultFont_(TFontList::SelectFont(settings.Font))
{}

const TEditorFont& TTextMeasurer::FontAt(int pos)
{
    if (!run_.Contains(pos)) {
        run_ = {pos, document_.NextFormatBoundary(pos)};
        const bool colorOnly = settings_.FontOptions.Has(foUseDefaultMarkupColor);
        runFont_ = &TFontList::SelectFont(FontOf(document_.GetCharFormat(pos, colorOnly)));
    }
    return *runFont_;
}

TFont TTextMeasurer::FontOf(const TCharAttributes& format) const
{
    TFont font = settings_.Font;
    const bool phonetic = format.Style.Has(PhoneticStyle);
    const TFontOptions options = phonetic ? TFontOptions() : settings_.FontOptions;
    if (!options.Has(foUseDefaultFontName) && format.Name != document_.DefaultFormat.Name)
        font.Name = AnsiToWide(format.Name);
    // The control's own size need not be a whole number of points.
    if (!options.Has(foUseDefaultFontSize) && format.Size != document_.DefaultFormat.Size)
        font.SetSize(format.Size);
    font.Style = format.Style & DrawnStyles;
    font.Color = TextColorOf(format.Color);
    return font;
}

double TTextMeasurer::Advance(int pos, double x)
{
    const QChar c = document_.At(pos);
    if (c == u'\t')
        return TabWidthAt(x);
    if (c == OpeningAnchorChar || c == ClosingAnchorChar) {
        const int anchorWidth = (defaultFont_.Ascent - 1) / 2 + 1;
        return anchorWidth;
    }
    if (IsAnchorChar(c))
        return AnchorBarWidth;
    if (c.isLowSurrogate() || IsHiddenHyphen(pos))
        return 0;
    if (c.isHighSurrogate() && document_.At(pos + 1).isLowSurrogate())
        return FontAt(pos).Advance(QChar::surrogateToUcs4(c, document_.At(pos + 1)));
    return FontAt(pos).Advance(c.unicode());
}

double TTextMeasurer::MeasureRun(TCharRange range, double x)
{
    for (int pos = range.Start; pos < range.End; ++pos)
        x += Advance(pos, x);
    return x;
}

bool TTextMeasurer::IsHiddenHyphen(int pos) const
{
    return IsSoftHyphenMark(document_.At(pos)) && !settings_.DisplayOptions.Has(doSoftHyphen);
}

double TTextMeasurer::TabWidthAt(double x) const
{
    if (settings_.DisplayOptions.Has(doPseudoTab))
        return PseudoTabWidth;
    const int pixel = Round(x);
    if (const auto stop = std::ranges::upper_bound(document_.Tabs, pixel); stop != document_.Tabs.end())
        return *stop - x;
    const double scale = settings_.FontWidthScale;
    const int interval = scale == 0 ? TabInterval : std::max(1, int(TabInterval * scale));
    const int nextStop = (pixel / interval + 1) * interval;
    return nextStop - x;
}
