// Draws the lines of a display list on any canvas, in document coordinates: text, anchors, spelling marks, and the
// symbols that the display options put on invisible characters.
#pragma once

#include "exercises/editor/DisplayList.h"
#include "platform/gui/Canvas.h"

class TEditorPainter
{
public:
    TEditorPainter(TCanvas& canvas, const TDisplayList& list, TDisplayOptions options, const TMarkColors& colors);

    // The lines that meet the area.
    void PaintItems(const TRect& area);
    void PaintTiles(const TRect& area);

private:
    // An item at its place.
    struct TPlacedItem : TDisplayItem
    {
        int Pos;
        int Baseline;
        std::vector<int> Edges;

        int Top() const { return Baseline - Font->Ascent; }
        int Bottom() const { return Baseline + Font->Descent; }
    };

    void PaintItem(const TPlacedItem& item);
    void PaintText(const TPlacedItem& item);
    void PaintCharacterMark(const TPlacedItem& item, int index);
    void PaintBlankMark(const TPlacedItem& item, int index);
    void PaintSpellMark(const TSpellMark& mark, int left, int right, int baseline);
    void PaintSymbol(const TPlacedItem& item, QChar symbol);
    void PaintReturnArrow(int x, int baseline);
    void PaintTabArrow(const TPlacedItem& item);
    void PaintArrowHead(int tip, int y, int direction);
    void DrawAnchorGlyph(const TPlacedItem& item);

    TCanvas& canvas_;
    const TDisplayList& list_;
    const TEditorDocument& document_;
    TDisplayOptions options_;
    TMarkColors colors_;
};
