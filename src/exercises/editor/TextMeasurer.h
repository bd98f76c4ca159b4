// Knows the font and the advance of each character of a document. It is short-lived: any edit makes it stale.
#pragma once

#include "exercises/editor/EditorOptions.h"
#include "exercises/editor/FontList.h"
#include "exercises/editor/document/EditorDocument.h"

// All that a layout depends on, besides the document.
struct TLayoutSettings
{
    int LineWidth = 0;
    TFont Font;
    TDisplayOptions DisplayOptions;
    TFontOptions FontOptions;
    int InternalLeading = 0;
    double FontWidthScale = 0;

    bool operator==(const TLayoutSettings&) const = default;
};

class TTextMeasurer
{
public:
    TTextMeasurer(const TEditorDocument& document, const TLayoutSettings& settings);

    const TEditorFont& DefaultFont() const { return defaultFont_; }
    const TEditorFont& FontAt(int pos);
    // Of the character at the position when it stands at x.
    double Advance(int pos, double x);
    // Where the range ends when it starts at x.
    double MeasureRun(TCharRange range, double x);
    bool IsHiddenHyphen(int pos) const;
    double HyphenWidth(int pos) { return FontAt(pos).Advance('-'); }
    double TabWidthAt(double x) const;

private:
    TFont FontOf(const TCharAttributes& format) const;

    const TEditorDocument& document_;
    const TLayoutSettings& settings_;
    const TEditorFont& defaultFont_;
    TCharRange run_;
    const TEditorFont* runFont_ = nullptr;
};
