// Where the two sides of a word card and their parts lie in the current layout.
#pragma once

#include "platform/core/Geometry.h"

struct TCardSide
{
    TRect Bounds;
    TPoint Eye;
    // The three rows: the word or its translation, the correction or the secondary translation, the examples.
    TRect Word;
    TRect Middle;
    TRect Bullets;
    TRect Sentences;
};

struct TCardLayout
{
    TCardLayout();

    TCardSide WordSide;
    TCardSide TranslationSide;
};
