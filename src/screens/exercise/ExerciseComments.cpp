#include "screens/exercise/ExerciseComments.h"

#include "base/BFMisc.h"
#include "base/program/CourseSettings.h"
#include "base/program/HintCounters.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "media/tutor/VidMgr.h"
#include "platform/core/Text.h"

namespace {

constexpr char AltKeyComments[] = "AltKeyComments";

// The bits of an exercise's level.
enum Level
{
    FirstLevel = 1,
    SecondLevel = 2,
    ThirdLevel = 4
};

QString GetSubjectIntro(const TExercise& exercise)
{
    const QString feature = AnsiToWide(exercise.FeatureIntroID);
    return JoinNonEmptyComma({feature, feature, AnsiToWide(exercise.CategoryIntroID)});
}

QString WithVoiceIntro(const QString& intro, bool spokenGaps)
{
    return spokenGaps ? JoinNonEmptyComma({intro, Settings().VoiceExerciseIntro}) : intro;
}

QString GetLevelVideo(int level)
{
    switch (level) {
    case FirstLevel:
        return Settings().VideoLevel1;
    case SecondLevel:
        return Settings().VideoLevel2;
    case ThirdLevel:
        return Settings().VideoLevel3;
    default:
        return {};
    }
}

} // namespace

void PlayComment(const QString& name, TMediaCallback done)
{
    VideoManager().PlaySequence(CommentList().TakeRandomComment(name, false), {}, std::move(done));
}

void PlayRatingComment(ScoreClass rating, CommentMode mode)
{
    if (rating == ScoreClass::None)
        return;
    const char* quality = rating == ScoreClass::Good ? "Good" : rating == ScoreClass::Medium ? "Medium" : "Bad";
    PlayComment(QString(CommentPrefixes[int(mode)]) + quality + "Comments");
}

void PlayExamComment(int percent)
{
    if (!Settings().TestExtroMode)
        PlayRatingComment(GetScoreClass(percent), CommentMode::Exam);
}

bool PlayUsageHint(const TExercise& exercise)
{
    if (exercise.Type == TExerciseType::Intro && exercise.Options.Has(ExerciseOption::NoDictionary))
        return false;
    std::vector candidates{hintExerciseDictionary};
    if (CommentList().HasKey(AltKeyComments))
        candidates.push_back(hintExerciseTransBubble);
    const THintType hint = PickRandomHint(candidates);
    if (hint == hintNothing || ProjectInterface().GetCourseLanguage() == ProjectInterface().GetTranslationLanguage())
        return false;
    PlayComment(hint == hintExerciseTransBubble ? AltKeyComments : "RightMouseComments");
    return true;
}

QString GetUsageIntro(const TExercise& exercise, bool spokenGaps)
{
    return WithVoiceIntro(AnsiToWide(exercise.IntroID), spokenGaps);
}

QString GetIntro(const TExercise& exercise, bool spokenGaps, bool dontPlayHints)
{
    const QString subject = GetSubjectIntro(exercise);
    if (subject.isEmpty() || Settings().UsageIntroOnly || dontPlayHints)
        return GetUsageIntro(exercise, spokenGaps);
    return WithVoiceIntro(subject, spokenGaps);
}

QString GetLevelHint(const TExercise& exercise)
{
    const QString usage = GetSubjectIntro(exercise).isEmpty() ? QString() : AnsiToWide(exercise.IntroID);
    return JoinNonEmptyComma({GetLevelVideo(exercise.Level), usage, usage});
}
