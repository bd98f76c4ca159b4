#include "base/program/AppTexts.h"
#include "base/program/HintCounters.h"
#include "base/program/MessageLog.h"
#include "base/program/UserIDs.h"
#include "platform/core/Clock.h"
#include "platform/core/ScopeExit.h"
#include "support/common/Printers.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

TEST(MessageLog, PassesOnlyEnabledCategoriesOfTheMainThread)
{
    QString log;
    SetLogSink([&](const QString& text, std::int64_t, LogKind) { log += text; });
    const TScopeExit removeSink([] { SetLogSink({}); });
    LogMessage("a", 0, LogKind::Error);
    std::thread([] { LogMessage("b", 0, LogKind::Error); }).join();
    SetLogCategories({LogCategory::PlanChanges});
    LogMessage("c", 0, LogKind::Error);
    LogMessage("d", 0, LogKind::Information, LogCategory::PlanChanges);
    SetLogDisabled(true);
    LogMessage("e", 0, LogKind::Information, LogCategory::PlanChanges);
    EXPECT_EQ(log, "ad");
}

TEST(HintCounters, HintsRunOut)
{
    ResetHintCounters();
    const auto showings = [](THintType hint) {
        int count = 0;
        for (int i = 0; i < 10; ++i)
            count += ShouldShowHint(hint);
        return count;
    };
    EXPECT_EQ(showings(hintExerciseReplay), 3);
    EnableHintOnce(hintExerciseReplay);
    EXPECT_EQ(showings(hintExerciseReplay), 1);

    DisableHint(hintExerciseDictionary);
    const std::vector hints = {hintExerciseReplay, hintExerciseDictionary, hintExerciseErrorBubble};
    EXPECT_EQ(PickRandomHint(hints), hintExerciseErrorBubble);
    EXPECT_EQ(PickRandomHint(hints), hintNothing);
}

// The error bubble is shown once, and once more when asked for; a hint listed twice is twice as likely to be picked.
TEST(HintCounters, GiveTheErrorBubbleOnceAndCountAHintListedTwiceTwice)
{
    ResetHintCounters();
    EXPECT_TRUE(ShouldShowHint(hintExerciseErrorBubble));
    EXPECT_FALSE(ShouldShowHint(hintExerciseErrorBubble));
    EnableHintOnce(hintExerciseErrorBubble);
    EXPECT_TRUE(ShouldShowHint(hintExerciseErrorBubble));
    EXPECT_FALSE(ShouldShowHint(hintExerciseErrorBubble));

    std::vector<int> ranges;
    int pick = 0;
    SetRandomSource([&](int range) {
        ranges.push_back(range);
        return pick;
    });
    const TScopeExit restore([] { SetRandomSource({}); });
    const std::vector hints = {hintExerciseReplay, hintExerciseErrorBubble, hintExerciseReplay, hintExerciseDictionary};
    pick = 2;
    EXPECT_EQ(PickRandomHint(hints), hintExerciseDictionary);
    pick = 1;
    EXPECT_EQ(PickRandomHint(hints), hintExerciseReplay);
    EXPECT_EQ(ranges, (std::vector{3, 3}));
    // The pick used up one of Replay's three showings.
    EXPECT_TRUE(ShouldShowHint(hintExerciseReplay));
    EXPECT_TRUE(ShouldShowHint(hintExerciseReplay));
    EXPECT_FALSE(ShouldShowHint(hintExerciseReplay));
}

TEST(UserIDs, NeverRepeatAnIDOfALoadedPlan)
{
    ResetUserIDs();
    EXPECT_EQ(NewUserID(), 800000);
    for (const int stored : {500, 800007, 900001, 800003, -1})
        ReserveUserID(stored);
    EXPECT_EQ(NewUserID(), 800008);
    EXPECT_TRUE(IsUpperRangeID(-1));
}

TEST(AppTexts, AreNamedByTheirID)
{
    EXPECT_EQ(AppTextEntries().size(), 373U);
    EXPECT_EQ(AppTextIdentifier(629203), "AppMsgNoMicroPhone");
    EXPECT_EQ(AppTextIdentifier(277048), "");
    EXPECT_EQ(AppTextIdentifier(999999), "");
}

TEST(CourseSettingRows, TheTextSettingsWithADefaultIncludeTheQueryTemplates)
{
    std::map<std::string, std::string> defaults;
#define SETTING(name, type, defaultValue, users)                                                                       \
    if (std::string_view(#type) == "String" && std::string_view(defaultValue) != "''")                                 \
        defaults[#name] = defaultValue;
#include "base/program/CourseSettingRows.inc"
#undef SETTING
    EXPECT_EQ(defaults, (std::map<std::string, std::string>{
                            {"AlbumTitle", "'Talvero'"},
                            {"BaseRegistryKey", "'\\Software\\Brightfold'"},
                            {"FeedSetupAlias", "'FEED'"},
                            {"InternetMenuDefaultParams", "'REG=%s&LANG=%d&CRS=%d&PATH=%s'"},
                            {"InternetMenuName", "'Internet'"},
                            {"NetzineDefaultParams", "'REG=%s&LANG=%d&CRS=%d'"},
                            {"PortalDefaultParams", "'REG=%s&LANG=%d&CRS=%d&EL=%d&RC=%d&RS=%d'"},
                            {"PrintLogo", "'BF.JPG'"},
                            {"SagiPlanName", "'SagiPlan'"},
                            {"StripExerciseTypes", "'[]'"},
                        }));
}
