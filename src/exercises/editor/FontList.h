// The fonts of the editor's formats, each made once, with the advances of the characters measured so far.
#pragma once

#include "platform/gui/Font.h"

#include <array>
#include <unordered_map>

class TEditorFont
{
public:
    explicit TEditorFont(const TFont& font);

    // With its fraction, so that the advances add up to the width of the drawn text. Marks have none.
    double Advance(char32_t c) const;

    const TFont Font;
    const int Ascent;
    const int Descent;

private:
    double Measure(char32_t c) const;

    mutable std::array<float, 256> latinAdvances_;
    mutable std::unordered_map<char32_t, float> otherAdvances_;
};

class TFontList
{
public:
    // The result lives as long as the program. Main thread only.
    static const TEditorFont& SelectFont(const TFont& font);
};

// Of the Latin letters.
double AverageCharWidth(const TFont& font);
