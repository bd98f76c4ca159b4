// The head that a classic screen draws under the bar, read from its pixels, and the styles that change it.
#pragma once

#include "base/program/CourseSettings.h"
#include "support/screens/ScreenStage.h"

#include <QImage>

#include <array>
#include <functional>
#include <ostream>
#include <string>

struct TClassicStyle
{
    const char* Name;
    bool TCourseSettings::*Setting;
};

// The plain style, the start group and the three dark styles, in this order.
extern const std::array<TClassicStyle, 5> ClassicStyles;

// Switches the style on and the other four off.
void UseClassicStyle(const TClassicStyle& style);

struct TClassicHead
{
    // The band under the bar, right of the tutor.
    bool Band = false;
    // A rule across the whole screen under the tutor.
    bool RuleAcross = false;
    // A rule from the left edge under the tutor and under the voice-command panel, fading or not.
    bool RuleUnderTutor = false;
    bool RuleUnderPanel = false;

    friend bool operator==(const TClassicHead&, const TClassicHead&) = default;
};
void PrintTo(const TClassicHead& head, std::ostream* out);

// What the classic screen shown in shot draws under its bar, in the colours of the current scheme.
TClassicHead ReadClassicHead(const QImage& shot);

// Switches each style of ClassicStyles on in turn, opens the screen with open() and expects the head that heads gives
// for that style.
void ExpectClassicHeads(const std::function<QImage()>& open, const std::array<TClassicHead, 5>& heads);

// Opens a screen with open() on a classic stage of the content, once in the plain style, once in the start group and
// once in each dark style, and expects two fading rules from the left edge at y 80 and y 100 on the screen colour and
// nothing else under the bar: no band beneath it and no rule across the whole screen.
void ExpectTwoRulesUnderTheBar(const std::string& content, const std::function<void(TScreenStage&)>& open);
