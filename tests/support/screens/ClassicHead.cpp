#include "support/screens/ClassicHead.h"

#include "base/style/ColorSchemes.h"
#include "platform/gui/QtConvert.h"

#include <gtest/gtest.h>

const std::array<TClassicStyle, 5> ClassicStyles{{{"plain", &TCourseSettings::NotStartStyleGroup},
                                                  {"start group", &TCourseSettings::StartStyleGroup},
                                                  {"Kellith", &TCourseSettings::KellithStyle},
                                                  {"Brisol", &TCourseSettings::BrisolStyle},
                                                  {"Special", &TCourseSettings::SpecialStyle}}};

void UseClassicStyle(const TClassicStyle& style)
{
    for (const TClassicStyle& other : ClassicStyles)
        Settings().*other.Setting = false;
    Settings().*style.Setting = true;
    Settings().NotStartStyleGroup = !Settings().StartStyleGroup;
}

void PrintTo(const TClassicHead& head, std::ostream* out)
{
    *out << "{band " << head.Band << ", rule across " << head.RuleAcross << ", rule under the tutor "
         << head.RuleUnderTutor << ", rule under the panel " << head.RuleUnderPanel << "}";
}

TClassicHead ReadClassicHead(const QImage& shot)
{
    const auto colour = [&](int x, int y) { return FromQColor(shot.pixelColor(x, y)); };
    const TColor ground = GetSchemeColor(SchemeColor::Background);
    const TColor rule = GetSchemeColor(SchemeColor::Rule);
    // Anything but the ground under the bar or right of the fading rules' ends counts; the points lie well clear of
    // the cards and the picture below.
    return {.Band = colour(600, 50) != ground,
            .RuleAcross = colour(500, 80) != ground,
            .RuleUnderTutor = colour(0, 80) == rule,
            .RuleUnderPanel = colour(0, 100) == rule};
}

void ExpectClassicHeads(const std::function<QImage()>& open, const std::array<TClassicHead, 5>& heads)
{
    for (std::size_t i = 0; i < ClassicStyles.size(); ++i) {
        SCOPED_TRACE(ClassicStyles[i].Name);
        UseClassicStyle(ClassicStyles[i]);
        EXPECT_EQ(ReadClassicHead(open()), heads[i]);
    }
}

void ExpectTwoRulesUnderTheBar(const std::string& content, const std::function<void(TScreenStage&)>& open)
{
    const TClassicHead twoRules{.RuleUnderTutor = true, .RuleUnderPanel = true};
    for (const TClassicStyle& style : ClassicStyles) {
        SCOPED_TRACE(style.Name);
        TScreenStage stage{Layout::Classic, content};
        UseClassicStyle(style);
        open(stage);
        EXPECT_EQ(ReadClassicHead(stage.Frame.grab().toImage()), twoRules);
    }
}
