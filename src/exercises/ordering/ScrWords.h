// One row or one column of word tiles that the learner puts back into order. Its control draws it and passes the
// mouse on; all positions are in that control's coordinates.
#pragma once

#include "base/VekTypes.h"
#include "platform/gui/Canvas.h"

#include <QStringList>

class TScrambledWords
{
public:
    static constexpr int RowPitch = 32;
    static constexpr int NoTile = -1;

    // Takes the words in their right order, and shuffles them.
    TScrambledWords(const QStringList& words, TPoint origin, Qt::Orientation direction, const TFont& font);
    static int ColumnWidth(const QStringList& words, const TFont& font);

    int Count() const { return int(tiles_.size()); }
    const QString& Word(int index) const { return tiles_.at(index).Text; }
    bool IsMarkedRight(int index) const { return tiles_.at(index).Right; }
    bool IsChanged() const { return changed_; }
    bool IsRow() const { return direction_ == Qt::Horizontal; }
    TRect TileRect(int index) const;
    TRect Bounds() const { return TileRect(0).United(TileRect(Count() - 1)); }
    int TileAt(TPoint point) const;

    // Marks the tiles that are in their right place, and counts them.
    int EvaluateWords();
    void ShowWordSolution();

    // In a row the place is the tile before which the dragged one goes; in a column, the one that it changes with.
    int DropPlaceAt(TPoint point) const;
    void Drop(int tile, int place);

    struct TLook
    {
        TColor TextColor = clBlack;
        TLanguage Language = LANG_NONE;
        int Dragged = NoTile;
        int DropPlace = NoTile;
    };
    void Paint(TCanvas& canvas, const TLook& look) const;
    TBitmap TileBitmap(int index) const;

private:
    struct TTile
    {
        QString Text;
        int Width = 0;
        bool Right = false;
    };

    void Shuffle();
    bool IsInPlace(int index) const;
    void PaintDropMarker(TCanvas& canvas, int place) const;

    std::vector<TTile> tiles_;
    std::vector<TTile> rightOrder_;
    TPoint origin_;
    Qt::Orientation direction_;
    TFont font_;
    bool changed_ = false;
};
