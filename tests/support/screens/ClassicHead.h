// The head that the classic planner and trainer draw under the bar.
#pragma once

#include "support/screens/ScreenStage.h"

#include <functional>
#include <string>

// Opens a screen with open() on a classic stage of the content, once in the plain style, once in the start group and
// once in each dark style, and expects two fading rules from the left edge at y 80 and y 100 on the screen colour and
// nothing else under the bar: no band beneath it and no rule across the whole screen.
void ExpectTwoRulesUnderTheBar(const std::string& content, const std::function<void(TScreenStage&)>& open);
