// Fills one line at a time. A line depends only on where it starts, which is what lets an edit keep the other lines.
#pragma once

#include "exercises/editor/DisplayList.h"

class TLineBreaker
{
public:
    TLineBreaker(const TEditorDocument& document, const TLayoutSettings& settings);

    // All but the line's top.
    TDisplayLine LayoutLine(int start);

private:
    struct TFit
    {
        int End;   // of the line's text, without a hard break
        int Reach; // of what was measured of the word that no longer fitted
    };

    struct TWord
    {
        TCharRange Range; // of one that overflows, only as far as it was measured
        double Right;
        bool Overflows;
    };

    TFit FitLine(int start);
    int EndBeforeWord(int start, TCharRange word);
    int FitCharacters(TCharRange word, double x);
    TWord MeasureWord(int start, double x);
    bool MayBreakBefore(int pos);
    void AnalyseBreaks(int pos);
    double AddTextItems(TDisplayLine& line, TCharRange text);

    const TEditorDocument& document_;
    const TLayoutSettings& settings_;
    TTextMeasurer measurer_;
    TCharRange analysed_;
    std::vector<bool> softBreaks_;
};
