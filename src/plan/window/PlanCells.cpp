#include "plan/window/PlanCells.h"

#include "base/BFMisc.h"
#include "base/images/ImageIndex.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Format.h"

#include <QDateTime>

namespace {

using P = TNodeProxy3;

bool IsPlainExercise(const TPlanNode& node)
{
    return node.Kind() == inExercise && !node.Proxy.GetSentenceExercise();
}

bool HasOption(const TPlanNode& node, ExerciseOption option)
{
    return IsPlainExercise(node) && ExerciseInterface().HasOptionFlag(node.ID(), option);
}

bool IsSpoken(const TPlanNode& node)
{
    return Settings().GlobalVoiceEnabled && HasOption(node, ExerciseOption::SpokenGaps) && !node.Parent()->Proxy.Test;
}

int GapTypeLabel(const TPlanNode& node, TExerciseType type)
{
    const bool nothingToSolve = HasOption(node, ExerciseOption::NothingToSolve);
    if (HasOption(node, ExerciseOption::VoiceCommands))
        return AppTypeHintItemRecognition;
    if (nothingToSolve && type == TExerciseType::FillGap)
        return AppTypeHintReading;
    if (nothingToSolve && HasOption(node, ExerciseOption::Listening))
        return AppTypeHintListening;
    return type == TExerciseType::DragDrop ? AppTypeHintDDGapText : AppTypeHintGapText;
}

// An application text, or 0.
int TypeLabel(const TPlanNode& node)
{
    if (node.Kind() != inExercise)
        return node.Kind() == inDialog         ? AppTypeHintDialog
               : node.Kind() == inConversation ? AppTypeHintConversation
                                               : 0;
    if (node.Proxy.GetSentenceExercise())
        return AppTypeHintSpeechRecognition;
    using enum TExerciseType;
    switch (const TExerciseType type = ExerciseInterface().GetExerciseType(node.ID())) {
    case DragDrop:
    case FillGap:
        return GapTypeLabel(node, type);
    case MultipleChoice:
        return AppTypeHintMultipleChoice;
    case Answer:
        return AppTypeHintAnswer;
    case ScrambledSentence:
        return AppTypeHintShuffleSentence;
    case ScrambledTable:
        return AppTypeHintShuffleTab;
    case SentenceTraining:
        return AppTypeHintSentenceTraining;
    case PictureChoice:
        return AppTypeHintPictureChoice;
    case SpeechRecognition:
        return AppTypeHintSpeechRecognition;
    case Intro:
        return AppTypeHintInformation;
    case ItemRecognition:
    case VoiceCommands:
        return AppTypeHintItemRecognition;
    case MarkText:
        return AppTypeHintMarkText;
    default:
        return 0;
    }
}

QString PositiveNumber(int value)
{
    return value > 0 ? QString::number(value) : QString();
}

QString OptionsText(const TPlanNode& node)
{
    if (node.Kind() == inWord)
        return PositiveNumber(node.Proxy.ContentCorrectionCount + node.Proxy.DictationCorrectionCount);
    QStringList options;
    if (HasOption(node, ExerciseOption::Listening))
        options << GetAppText(AppTypeHintListening);
    if (IsSpoken(node))
        options << GetAppText(AppTypeHintSpeakDrop);
    return options.join(" | ");
}

QString ScoreText(const TPlanNode& node, int percent)
{
    return node.Proxy.IsVocabulary() || percent < 0 ? QString() : QString::number(percent);
}

QString ContentText(const TPlanNode& node)
{
    const TNodeProxy3& proxy = node.Proxy;
    if (node.Kind() == inWord && proxy.CompartmentNumber > 0)
        return Format("#%d", proxy.CompartmentNumber);
    if (proxy.DictionaryIndexCardBox)
        return PositiveNumber(node.ChildCount() - CompartmentCount);
    if (proxy.DictionaryCompartment)
        return PositiveNumber(node.ChildCount());
    return ScoreText(node, proxy.GetContentPercent(false));
}

QString DateText(TDateTime date)
{
    if (date <= 0)
        return {};
    const TLanguage language = ProjectInterface().GetTranslationLanguage();
    const char* format = language == LANG_JAPANESE || language == LANG_CHINESE ? "MM/dd"
                         : language == LANG_KOREAN                             ? "MM.dd"
                                                                               : "dd.MM";
    return ToQDateTime(date).toString(format);
}

QString CategoryText(const TPlanNode& node)
{
    const bool isSpeaking = node.Proxy.GetSentenceExercise() ||
                            ExerciseInterface().GetExerciseType(node.ID()) == TExerciseType::SentenceTraining;
    return isSpeaking ? GetCategoryName(int(TSkillCategory::Pronunciation))
                      : GetCategorySetName(ExerciseInterface().GetCategory(node.ID()));
}

bool IsCourseUnit(const TPlanNode& node)
{
    return node.Kind() == inDialog || node.Kind() == inUnitText || node.Kind() == inExercise ||
           node.Kind() == inConversation;
}

int TypeImage(TPlanNode& node)
{
    if (node.Kind() == inWordFolder)
        return TPlanTree::FindFlaggedAncestor(&node, &P::DictionaryMyIndexCardBoxes) ? ExerciseImage::IndexCardBox
                                                                                     : NoImage;
    if (node.Kind() == inWord)
        return Settings().FaceLiftStyle ? ExerciseImage::Word : ExerciseImage::ClassicWord;
    if (node.Kind() == inConversation)
        return ExerciseImage::Conversation;
    if (!IsCourseUnit(node))
        return NoImage;
    // Dialogs and unit texts have IDs of their own, which may be those of unrelated exercises.
    if (node.Kind() == inExercise && ExerciseInterface().HasOptionFlag(node.ID(), ExerciseOption::VoiceCommands))
        return KindImageIndex(int(TExerciseType::ItemRecognition));
    return node.Proxy.GetSentenceExercise() ? ExerciseImage::SentenceExercise : node.Proxy.ImageIndex;
}

int OptionsImage(const TPlanNode& node)
{
    const bool listening = HasOption(node, ExerciseOption::Listening);
    if (IsSpoken(node))
        return listening ? ExerciseImage::MicrophoneAndSpeaker : ExerciseImage::Microphone;
    return listening ? ExerciseImage::Speaker : NoImage;
}

int ScoreImage(TPlanNode& node, int count, int percent, bool hidden)
{
    if (count < 1 || hidden || TPlanTree::FindFlaggedAncestor(&node, &P::DictionaryIndexCardBox))
        return NoImage;
    using namespace ExerciseImage;
    return percent < 0 ? ScoreBlank : ByScore(percent, ScorePoor, ScoreFair, ScoreGood);
}

int BookmarkImage(const TNodeProxy3& node)
{
    if (node.GetBookmarkVisible())
        return node.BookmarkText.isEmpty() ? ExerciseImage::BookmarkEmpty : ExerciseImage::Bookmark;
    return node.GetBookmarkOutline() ? ExerciseImage::BookmarkOutline : NoImage;
}

bool CountsInTest(const TPlanNode& node)
{
    using enum TExerciseType;
    if (node.Kind() != inExercise)
        return node.Proxy.IsFolder();
    const TExerciseType type = ExerciseInterface().GetExerciseType(node.ID());
    return node.Proxy.GetTestable() && type != SentenceTraining && type != ItemRecognition && type != VoiceCommands;
}

void StyleCaption(TFont& font, const TPlanNode& node)
{
    const TNodeProxy3& proxy = node.Proxy;
    font.Style.Set(FontStyle::Bold, !Settings().FaceLiftStyle && (proxy.IsFolder() || node.Kind() == inWordFolder));
    if (proxy.GetGrayed()) {
        const bool usable = IsPlainExercise(node) && proxy.GetTestable() &&
                            ExerciseInterface().GetExerciseClass(proxy.ID).Has(ExerciseClass::Written);
        font.Color = clGray;
        font.Style.Set(FontStyle::StrikeOut, node.Kind() == inExercise && !usable);
    } else if (proxy.IsVocabulary()) {
        font.Color = GetSchemeColor(node.Kind() == inWord ? SchemeColor::WordText : SchemeColor::WordFolderText);
    } else if (proxy.MyExams || proxy.Exam || proxy.ExamContent) {
        font.Color = GetSchemeColor(SchemeColor::ExamText);
    } else if (proxy.Test) {
        font.Color = GetSchemeColor(CountsInTest(node) && !proxy.GetDone() ? SchemeColor::ExamText
                                                                           : SchemeColor::PlanSecondaryText);
        font.Style.Set(FontStyle::StrikeOut, !CountsInTest(node));
    }
}

} // namespace

bool IsDefaultPlanStyle()
{
    return !Settings().FaceLiftStyle && !Settings().GrayStyle && !IsDarkStyle();
}

QString ColumnCaption(PlanColumn column)
{
    constexpr int Captions[PlanColumnCount] = {AppHeaderMainCaption,
                                               AppHeaderCaptionReadOnly,
                                               AppHeaderCaptionType,
                                               AppHeaderCaptionAdditional,
                                               AppHeaderCaptionDictation,
                                               AppHeaderContentResult,
                                               AppHeaderPronunciationResult,
                                               AppHeaderDuration,
                                               AppHeaderDate,
                                               AppHeaderCaptionLevel,
                                               0,
                                               AppHintCaptionNote,
                                               AppCaptionSkill};
    if (column == PlanColumn::Caption && !Settings().MainColumnCaption.isEmpty())
        return Settings().MainColumnCaption;
    return column == PlanColumn::Filler ? QString() : GetAppText(Captions[int(column)]);
}

QString CellText(TPlanNode& node, PlanColumn column)
{
    const TNodeProxy3& proxy = node.Proxy;
    switch (column) {
    case PlanColumn::Caption:
        return TSagiPlan::GetNodeCaption(&node, CaptionFlag::Prefix);
    case PlanColumn::Type:
        return TypeLabel(node) ? GetAppText(TypeLabel(node)) : QString();
    case PlanColumn::Options:
        return OptionsText(node);
    case PlanColumn::Content:
        return proxy.HideContentResult ? QString() : ContentText(node);
    case PlanColumn::Pronunciation:
        return proxy.HidePronunciationResult ? QString() : ScoreText(node, proxy.GetPronunciationPercent(false));
    case PlanColumn::Time:
        return node.Kind() != inWord && proxy.Elapsed > 0 ? SecondsToClockText(proxy.Elapsed) : QString();
    case PlanColumn::Date:
        return DateText(proxy.Date);
    case PlanColumn::Level:
        return IsCourseUnit(node) ? PositiveNumber(proxy.Level) : QString();
    case PlanColumn::Category:
        return node.Kind() == inExercise ? CategoryText(node) : QString();
    default:
        return {};
    }
}

int CellImage(TPlanNode& node, PlanColumn column)
{
    const TNodeProxy3& p = node.Proxy;
    const bool inactive = p.GetGrayed() || p.ExamContent;
    switch (column) {
    case PlanColumn::Type:
        return TypeImage(node);
    case PlanColumn::Options:
        return OptionsImage(node);
    case PlanColumn::Dictation:
        return ScoreImage(node, p.DictationResultCount, p.GetDictationPercent(false), false);
    case PlanColumn::Content:
        return ScoreImage(node, p.ContentResultCount, p.GetContentPercent(false), inactive || p.HideContentResult);
    case PlanColumn::Pronunciation:
        return ScoreImage(node, p.PronunciationResultCount, p.GetPronunciationPercent(false),
                          inactive || p.HidePronunciationResult);
    case PlanColumn::Bookmark:
        return BookmarkImage(p);
    default:
        return NoImage;
    }
}

int CellStateImage(const TPlanNode& node, PlanColumn column)
{
    if (column == PlanColumn::Caption && node.Proxy.DictionaryCompartment && node.Proxy.Suggestion)
        return StateImage::Suggestion;
    return column == PlanColumn::ReadOnly && node.Proxy.GetReadOnly() ? StateImage::Lock : NoImage;
}

TFont CellFont(const TPlanNode& node, PlanColumn column)
{
    TFont font = GetFont(FontId::PlanTree);
    if (column == PlanColumn::Caption)
        StyleCaption(font, node);
    else
        font.Color = GetSchemeColor(SchemeColor::PlanSecondaryText);
    if (node.IsDisabled())
        font.Color = GetSchemeColor(SchemeColor::DisabledText);
    return font;
}

StopMark CellStopMark(const TPlanNode& node, PlanColumn column)
{
    const TNodeProxy3& proxy = node.Proxy;
    if (proxy.GetGrayed() || proxy.ExamContent || column < PlanColumn::Dictation || column > PlanColumn::Date)
        return StopMark::None;
    const bool isResult = column < PlanColumn::Time;
    if (isResult ? proxy.ResultsStoppedAbove : proxy.TimeStoppedAbove)
        return StopMark::Inherited;
    return (isResult ? proxy.StopsResultPropagation() : proxy.StopsTimePropagation()) ? StopMark::Own : StopMark::None;
}
