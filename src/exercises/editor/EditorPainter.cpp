#include "exercises/editor/EditorPainter.h"

#include "base/CharClasses.h"
#include "base/graphics/TextOutput.h"

namespace {

constexpr int ArrowRise = 5; // of an arrow's shaft above the baseline
constexpr int ArrowShaft = 5;
constexpr int ArrowHead = 4;
constexpr int TileSize = 4;
constexpr TColor TileColor = RGB(240, 240, 240);

// Fonts may join these into one glyph, which would be narrower than the two that the caret steps over.
bool FormsLigature(QChar first, QChar second)
{
    return first == u'f' && QStringView(u"fijlt").contains(second);
}

} // namespace

TEditorPainter::TEditorPainter(TCanvas& canvas, const TDisplayList& list, TDisplayOptions options,
                               const TMarkColors& colors)
    : canvas_(canvas), list_(list), document_(list.Document()), options_(options), colors_(colors)
{}

void TEditorPainter::PaintItems(const TRect& area)
{
    const auto saved = canvas_.Save();
    canvas_.TextBackground = clNone;
    canvas_.Antialias = false;
    for (const TDisplayLine& line : list_.VisibleLines(area.Top, area.Bottom - 1))
        for (const TDisplayItem& item : line.Items)
            PaintItem({item, line.Start + item.Offset, line.Baseline(), list_.CharEdges(line, item)});
}

void TEditorPainter::PaintTiles(const TRect& area)
{
    canvas_.FillRect(area, TileColor);
    for (int row = area.Top / TileSize; row * TileSize < area.Bottom; ++row)
        for (int column = area.Left / TileSize; column * TileSize < area.Right; ++column)
            if (row % 2 == column % 2)
                canvas_.FillRect(TRect::Bounds(column * TileSize, row * TileSize, TileSize, TileSize), clWhite);
}

void TEditorPainter::PaintItem(const TPlacedItem& item)
{
    const QChar first = document_.At(item.Pos);
    if (item.Kind == ItemKind::Text)
        PaintText(item);
    else if (item.Kind == ItemKind::Anchor)
        DrawAnchorGlyph(item);
    else if (item.Kind == ItemKind::Tab && options_.Has(doTab))
        PaintTabArrow(item);
    else if (item.Kind == ItemKind::End && options_.Has(doEOF))
        PaintSymbol(item, u'¤');
    else if (first == ParagraphEndChar && options_.Has(doParagraph))
        PaintSymbol(item, u'¶');
    else if (first == NewLineChar && options_.Has(doNewLine))
        PaintReturnArrow(item.Edges[0], item.Baseline);

    for (int i = 0; i < item.Length; ++i) {
        PaintCharacterMark(item, i);
        if (const auto* mark = options_.Has(doShowSpell) ? document_.SpellMarks.FindAt(item.Pos + i) : nullptr)
            PaintSpellMark(mark->Value, item.Edges[i], item.Edges[i + 1], item.Baseline);
    }
}

void TEditorPainter::PaintText(const TPlacedItem& item)
{
    canvas_.Font = item.Font->Font;
    // A transcription gets its font only when it is drawn in one piece.
    const bool splitsLigatures = !TextSettings().ForceOwnTextOutput;
    QString piece;
    for (int i = 0, start = 0; i < item.Length; ++i) {
        const QChar c = document_.At(item.Pos + i);
        const bool isLast = i == item.Length - 1;
        if (isLast && item.EndsInHyphen)
            piece += u'-';
        else if (!IsSoftHyphenMark(c) || options_.Has(doSoftHyphen))
            piece += c;
        if (isLast || (splitsLigatures && FormsLigature(c, document_.At(item.Pos + i + 1)))) {
            UniExtTextOut(canvas_, item.Edges[start], item.Baseline, std::exchange(piece, {}), TextAnchor::Baseline);
            start = i + 1;
        }
    }
}

void TEditorPainter::PaintCharacterMark(const TPlacedItem& item, int index)
{
    constexpr int EdgeIndent = 2;
    const QChar c = document_.At(item.Pos + index);
    const int x = item.Edges[index];
    const auto bar = [&](int left, TColor color) {
        canvas_.FillRect({left, item.Top(), left + 1, item.Bottom()}, color);
    };
    if ((c == u' ' || c == NoBreakSpaceChar) && options_.Has(doBlank)) {
        PaintBlankMark(item, index);
    } else if (IsSoftHyphenMark(c) && options_.Has(doSoftHyphenMark)) {
        const bool isProblem = x == 0 || IsSoftHyphenMark(document_.At(item.Pos + index - 1));
        bar(x == 0 ? EdgeIndent : x, isProblem ? colors_.HyphenMarkProblemColor : colors_.HyphenMarkColor);
    } else if (c == ZeroWidthSpaceChar && options_.Has(doZeroWidthSpace)) {
        bar(x, clSilver);
    }
}

void TEditorPainter::PaintBlankMark(const TPlacedItem& item, int index)
{
    const int left = item.Edges[index];
    const int right = item.Edges[index + 1];
    canvas_.SetPixel((left + right) / 2, (item.Top() + item.Bottom()) / 2, colors_.SymbolColor);
    if (document_.At(item.Pos + index) == NoBreakSpaceChar)
        for (int x = left; x < right; ++x)
            canvas_.SetPixel(x, item.Baseline + (x == left || x == right - 1 ? 0 : 1), colors_.SymbolColor);
}

void TEditorPainter::PaintSpellMark(const TSpellMark& mark, int left, int right, int baseline)
{
    const int y = baseline + 1;
    if (mark.Style != scsJaggedLine)
        return canvas_.FillRect({left, y, right, y + (mark.Style == scsThickLine ? 2 : 1)}, mark.Color);
    constexpr std::array Wave = {-1, 0, 1, 0};
    for (int x = left; x < right; ++x)
        canvas_.SetPixel(x, y + Wave[x % Wave.size()], mark.Color);
}

void TEditorPainter::PaintSymbol(const TPlacedItem& item, QChar symbol)
{
    canvas_.Font = list_.Settings().Font;
    canvas_.Font.Color = colors_.SymbolColor;
    UniExtTextOut(canvas_, item.Edges[0], item.Baseline, symbol, TextAnchor::Baseline);
}

void TEditorPainter::PaintReturnArrow(int x, int baseline)
{
    constexpr int Riser = 4;
    const int y = baseline - ArrowRise;
    PaintArrowHead(x, y, 1);
    canvas_.FillRect(TRect::Bounds(x + ArrowHead, y, ArrowShaft, 1), colors_.SymbolColor);
    canvas_.FillRect(TRect::Bounds(x + ArrowHead + ArrowShaft, y - Riser, 1, Riser), colors_.SymbolColor);
}

void TEditorPainter::PaintTabArrow(const TPlacedItem& item)
{
    const int width = item.Edges[1] - item.Edges[0];
    const int middle = item.Edges[0] + width / 2;
    const int y = item.Baseline - ArrowRise;
    const bool hasShaft = width > ArrowHead + ArrowShaft;
    PaintArrowHead(middle + (hasShaft ? ArrowHead : 1), y, -1);
    if (hasShaft)
        canvas_.FillRect(TRect::Bounds(middle + 1 - ArrowShaft, y, ArrowShaft, 1), colors_.SymbolColor);
}

// The head widens from its tip in the given direction.
void TEditorPainter::PaintArrowHead(int tip, int y, int direction)
{
    for (int column = 0; column < ArrowHead; ++column) {
        const int reach = std::min(column, 2);
        canvas_.FillRect(TRect::Bounds(tip + column * direction, y - reach, 1, 2 * reach + 1), colors_.SymbolColor);
    }
}

void TEditorPainter::DrawAnchorGlyph(const TPlacedItem& item)
{
    const QChar c = document_.At(item.Pos);
    const TAnchorEntry* entry = document_.Anchors.FindAt(item.Pos);
    const TAnchor anchor = entry ? entry->Value : TAnchor{};
    const int half = (item.Font->Ascent - 1) / 2;
    const int last = 2 * half;

    const auto saved = canvas_.Save();
    canvas_.Origin = canvas_.Origin + TPoint{item.Edges[0], item.Top() + 1};
    canvas_.Pen = {c == NavyAnchorChar ? clNavy : clMaroon};
    canvas_.Brush.Color = anchor.IsAssigned() ? canvas_.Pen.Color : clNone;
    if (c == OpeningAnchorChar)
        canvas_.Polygon({{0, 0}, {half, half}, {0, last}});
    else if (c == ClosingAnchorChar)
        canvas_.Polygon({{0, half}, {half, 0}, {half, last}});
    else
        canvas_.Rectangle({0, 0, item.Edges[1] - item.Edges[0], last + 1});
    if (anchor.Kind == AnchorKind::ClosingLined)
        canvas_.FillRect({half - 1, 2, half, last - 1}, clWhite);
}
