#include "base/program/CourseSettings.h"
#include "coursedata/course/ExIF.h"
#include "exercises/control/BaseExCtrl.h"
#include "screens/exercise/ExerciseComments.h"
#include "screens/exercise/ExercisePicture.h"
#include "screens/exercise/ExerciseRating.h"

#include <gtest/gtest.h>

TEST(ExerciseRating, RatesAndScoresAResult)
{
    using enum ScoreClass;
    const struct
    {
        TExerciseResult Result;
        ScoreClass Rating;
        std::optional<int> Score;
    } cases[] = {
        {{.Total = 10, .Correct = 10}, Good, 100}, {{.Total = 4, .Correct = 3}, Medium, 75},
        {{.Total = 2, .Correct = 1}, Medium, 50},  {{.Total = 200, .Correct = 199}, Good, 100},
        {{.Total = 3, .Correct = 1}, Bad, 33},     {{.Total = 2, .Score = 50}, Bad, 50},
        {{.Total = 2, .Score = 51}, Medium, 51},   {{.Total = 4, .Correct = 3, .Answered = 0}, Medium, 0},
        {{.Total = 4, .Correct = -2}, Bad, 0},     {{.Total = 0}, Bad, std::nullopt},
    };
    for (const auto& [result, rating, score] : cases) {
        EXPECT_EQ(RateExerciseResult(result), rating) << result.Correct << " of " << result.Total;
        EXPECT_EQ(GetContentScore(result), score) << result.Correct << " of " << result.Total;
    }
}

TEST(ExerciseComments, PreferTheSubjectAndThenExplainTheUsage)
{
    TExercise exercise;
    exercise.IntroID = "use";
    exercise.Level = 2;
    Settings().VideoLevel2 = "level";
    Settings().VoiceExerciseIntro = "speak";
    EXPECT_EQ(GetIntro(exercise, false, false), "use");
    EXPECT_EQ(GetLevelHint(exercise), "level");

    exercise.FeatureIntroID = "feature";
    exercise.CategoryIntroID = "category";
    EXPECT_EQ(GetIntro(exercise, false, false), "feature,feature,category");
    EXPECT_EQ(GetIntro(exercise, true, true), "use,speak");

    Settings().UsageIntroOnly = true;
    EXPECT_EQ(GetIntro(exercise, false, false), "use");
    EXPECT_EQ(GetLevelHint(exercise), "level,use,use");
}

TEST(ExercisePicture, APortraitShrinksIntoItsCornerInADarkEdition)
{
    const TRect portrait = TRect::Bounds(300, 20, 100, 200);
    const TRect landscape = TRect::Bounds(0, 300, 200, 100);
    EXPECT_EQ(GetPictureFrame(portrait), portrait);
    Settings().SpecialStyle = true;
    EXPECT_EQ(GetPictureFrame(portrait), TRect::Bounds(331, 82, 69, 138));
    EXPECT_EQ(GetPictureFrame(landscape), landscape);
    // 18 * 20 / 80 is 4.5, whose even neighbour is 4.
    EXPECT_EQ(GetPictureFrame(TRect::Bounds(0, 0, 20, 80)), TRect::Bounds(16, 62, 4, 18));
    const TRect square = TRect::Bounds(0, 0, 100, 100);
    EXPECT_EQ(GetPictureFrame(square), square);
}
