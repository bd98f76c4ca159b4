#include "screens/word/CardLayout.h"

#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"

namespace {

using enum LayoutMetric;

constexpr int WordLines = 5;
constexpr int TextLines = 6;

int RowHeight(FontId font, int lines)
{
    const int fixed = GetLayoutMetric(CardRowHeight);
    return fixed != 0 ? fixed : lines * GetFontTextHeight(font);
}

TCardSide LayOutSide(int left)
{
    const int top = GetLayoutMetric(CardTop);
    const int width = GetLayoutMetric(CardWidth);
    const int padding = GetLayoutMetric(CardPaddingX);
    const int textHeight = RowHeight(FontId::CardText, TextLines);
    const auto rowBelow = [textHeight](const TRect& row) {
        return TRect::Bounds(row.Left, row.Bottom + GetLayoutMetric(CardRowGap), row.Width(), textHeight);
    };

    TCardSide side;
    side.Eye = {left + padding - 2, top + GetLayoutMetric(CardEyeTop)};
    side.Word = TRect::Bounds(left + padding, top + GetLayoutMetric(CardHeaderHeight) + GetLayoutMetric(CardPaddingTop),
                              width - 2 * padding, RowHeight(FontId::CardWord, WordLines));
    side.Middle = rowBelow(side.Word);
    side.Bullets = side.Sentences = rowBelow(side.Middle);
    side.Bullets.Right = side.Bullets.Left + GetLayoutMetric(CardBulletSize);
    side.Sentences.Left = side.Bullets.Right + GetLayoutMetric(CardBulletGap);
    side.Bounds = {left, top, left + width, side.Sentences.Bottom + GetLayoutMetric(CardPaddingBottom)};
    return side;
}

} // namespace

TCardLayout::TCardLayout()
    : WordSide(LayOutSide(GetLayoutMetric(CardLeft))),
      TranslationSide(LayOutSide(WordSide.Bounds.Right + GetLayoutMetric(CardGap)))
{}
