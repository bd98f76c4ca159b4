#include "support/screens/ClassicHead.h"

#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "platform/gui/QtConvert.h"

#include <gtest/gtest.h>

#include <utility>

void ExpectTwoRulesUnderTheBar(const std::string& content, const std::function<void(TScreenStage&)>& open)
{
    const std::pair<const char*, bool TCourseSettings::*> styles[] = {
        {"plain", &TCourseSettings::NotStartStyleGroup},
        {"start group", &TCourseSettings::StartStyleGroup},
        {"Kellith", &TCourseSettings::KellithStyle},
        {"Brisol", &TCourseSettings::BrisolStyle},
        {"Special", &TCourseSettings::SpecialStyle}};
    for (const auto& [name, style] : styles) {
        SCOPED_TRACE(name);
        TScreenStage stage{Layout::Classic, content};
        Settings().*style = true;
        open(stage);
        const QImage shot = stage.Frame.grab().toImage();
        const auto colour = [&](int x, int y) { return FromQColor(shot.pixelColor(x, y)); };
        const TColor ground = GetSchemeColor(SchemeColor::Background);
        const TColor rule = GetSchemeColor(SchemeColor::Rule);
        EXPECT_EQ(colour(600, 50), ground) << "a band under the bar";
        EXPECT_EQ(colour(500, 80), ground) << "a rule across the whole screen";
        EXPECT_EQ(colour(0, 80), rule);
        EXPECT_EQ(colour(0, 100), rule);
    }
}
