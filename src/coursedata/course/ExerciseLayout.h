// Where an exercise, its grammar panel and its picture go on the screen. Courses store the rectangles for the classic
// layout; the face-lift layout takes them as hints for the side on which picture and panel belong.
#pragma once

#include "platform/core/Geometry.h"

struct TExerciseLayout
{
    TRect Exercise;
    TRect Grammar;
    TRect Picture;

    void ArrangeClassic();
    void ArrangeFaceLift(bool hasPicture, bool hasGrammarPanel);
};
