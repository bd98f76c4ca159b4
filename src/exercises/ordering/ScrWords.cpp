#include "exercises/ordering/ScrWords.h"

#include "base/BFMisc.h"
#include "base/graphics/TextOutput.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "exercises/control/Tiles.h"
#include "platform/core/Clock.h"

#include <ranges>

namespace {

constexpr int TileGap = 2;
constexpr int TilePadding = 4;
constexpr int NarrowestTile = 10;
constexpr int ColumnPadding = 12;
constexpr int NarrowestColumn = 30;
constexpr int ShuffleRounds = 30;

int TextWidth(const QString& word, const TFont& font)
{
    return UniGetTextExtent(font, RemoveSuperscripts(word)).Width;
}

// French keeps a space before its high marks.
bool ClingsToWordBefore(const QString& tile, TLanguage language)
{
    return tile == u'.' || (language != LANG_FRENCH && (tile == u'!' || tile == u':' || tile == u'?'));
}

} // namespace

TScrambledWords::TScrambledWords(const QStringList& words, TPoint origin, Qt::Orientation direction, const TFont& font)
    : origin_(origin), direction_(direction), font_(font)
{
    for (const QString& word : words) {
        const QString text = WideTrimTrailingSpaces(word);
        rightOrder_.push_back({text, std::max(TextWidth(text, font) + TilePadding, NarrowestTile)});
    }
    tiles_ = rightOrder_;
    Shuffle();
}

int TScrambledWords::ColumnWidth(const QStringList& words, const TFont& font)
{
    int width = NarrowestColumn;
    for (const QString& word : words)
        width = std::max(width, TextWidth(word, font) + ColumnPadding);
    return width;
}

void TScrambledWords::Shuffle()
{
    const auto anyInPlace = [&] {
        return std::ranges::any_of(std::views::iota(0, Count()), [&](int i) { return IsInPlace(i); });
    };
    for (int round = 0; round < ShuffleRounds && anyInPlace(); ++round)
        std::swap(tiles_[Random(Count())], tiles_[Random(Count())]);
}

bool TScrambledWords::IsInPlace(int index) const
{
    return WideCompareText(tiles_[index].Text, rightOrder_[index].Text) == 0;
}

TRect TScrambledWords::TileRect(int index) const
{
    TPoint corner = origin_ + TPoint{TileGap, IsRow() ? 0 : index * RowPitch};
    for (int before = 0; IsRow() && before < index; ++before)
        corner.X += tiles_[before].Width + TileGap;
    return TRect::Bounds(corner, {tiles_.at(index).Width, GetLayoutMetric(LayoutMetric::SlotHeight)});
}

// In a row the gap before a tile, and the room before the first, count as the tile's.
int TScrambledWords::TileAt(TPoint point) const
{
    for (int index = 0; index < Count(); ++index) {
        TRect reach = TileRect(index);
        if (IsRow())
            reach.Left = index == 0 ? origin_.X : TileRect(index - 1).Right;
        if (reach.Contains(point))
            return index;
    }
    return NoTile;
}

int TScrambledWords::EvaluateWords()
{
    for (int index = 0; index < Count(); ++index)
        tiles_[index].Right = IsInPlace(index);
    return int(std::ranges::count_if(tiles_, &TTile::Right));
}

void TScrambledWords::ShowWordSolution()
{
    tiles_ = rightOrder_;
    EvaluateWords();
}

int TScrambledWords::DropPlaceAt(TPoint point) const
{
    // A column takes the whole pitch of each of its rows, and a row only the height of its tiles. Left of a row's
    // first tile, as right of its last, a drop still counts: it goes to that end.
    const TRect reach = IsRow() ? Bounds() : Bounds().Inflated(0, (RowPitch - Bounds().Height() % RowPitch) / 2);
    if (point.Y < reach.Top || point.Y >= reach.Bottom)
        return NoTile;
    if (!IsRow())
        return std::min((point.Y - reach.Top) / RowPitch, Count() - 1);
    int place = 0;
    while (place < Count() && point.X > TileRect(place).Center().X)
        ++place;
    return place;
}

void TScrambledWords::Drop(int tile, int place)
{
    if (place == NoTile || (IsRow() && (place == tile || place == tile + 1)))
        return;
    const auto first = tiles_.begin();
    if (!IsRow())
        std::swap(tiles_.at(tile), tiles_.at(place));
    else if (place > tile)
        std::rotate(first + tile, first + tile + 1, first + place);
    else
        std::rotate(first + place, first + tile, first + tile + 1);
    changed_ = true;
    // A tile that was pushed from its right place must be movable again.
    for (int index = 0; index < Count(); ++index)
        tiles_[index].Right &= IsInPlace(index);
}

void TScrambledWords::Paint(TCanvas& canvas, const TLook& look) const
{
    canvas.Font = font_;
    canvas.Font.Color = look.TextColor;
    for (int index = 0; index < Count(); ++index) {
        const TTile& tile = tiles_[index];
        const TRect rect = TileRect(index);
        if (!tile.Right || !Settings().FaceLiftStyle)
            DrawTileFrame(canvas, rect, tile.Right || index == look.Dragged ? ButtonState::Flat : ButtonState::Raised);
        const bool clings = IsRow() && index > 0 && tile.Right && ClingsToWordBefore(tile.Text, look.Language);
        if (index != look.Dragged)
            DrawTileText(canvas, rect.Offset(clings ? -font_.TextWidth(" ") : 0, 0), tile.Text);
    }
    if (look.DropPlace != NoTile)
        PaintDropMarker(canvas, look.DropPlace);
}

void TScrambledWords::PaintDropMarker(TCanvas& canvas, int place) const
{
    const TColor color = GetSchemeColor(SchemeColor::InsertionMarker);
    const TRect tile = TileRect(std::min(place, Count() - 1));
    if (!IsRow())
        return canvas.FillRect({tile.Left, tile.Top - TileGap, tile.Right, tile.Top}, color);
    const TRect bar =
        TRect::Bounds(place < Count() ? tile.Left - TileGap : tile.Right, tile.Top, TileGap, tile.Height());
    canvas.FillRect(bar, color);
    for (const int y : {bar.Top - 1, bar.Bottom})
        canvas.FillRect({bar.Left - 2, y, bar.Right + 2, y + 1}, color);
}

TBitmap TScrambledWords::TileBitmap(int index) const
{
    const TRect rect = TRect::Bounds({}, TileRect(index).Size());
    TBitmap bitmap = BlankTileBitmap(rect.Size());
    TCanvas canvas(bitmap);
    canvas.Font = font_;
    DrawTileFrame(canvas, rect, ButtonState::Raised);
    DrawTileText(canvas, rect, Word(index));
    return bitmap;
}
