// Loading the current exercise, and the other reads from the tables.
#include "coursedata/course/ExIF.h"

#include "base/program/CourseSettings.h"
#include "coursedata/course/CourseTable.h"
#include "coursedata/course/Placeholders.h"
#include "coursedata/course/PrjIF.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <optional>

namespace {

TExerciseType ReadType(const TRow& row)
{
    return TExerciseType(std::uint8_t(row.Integer("EXTYPE")));
}

TExerciseOptions ReadOptions(const TRow& row)
{
    return TExerciseOptions::FromBits(row.Integer("OPTIONFLAGS"));
}

TExerciseInfo ReadInfo(const TRow& row)
{
    TExerciseInfo info;
    info.ID = row.Integer("ID");
    info.Type = ReadType(row);
    info.Language = row.Language("EXERCISELANGUAGE");
    info.Category = row.Integer("EXCATEGORY");
    info.Domain = row.Integer("EXDOMAIN");
    info.TestOptions = row.Integer("EXTESTOPTIONS");
    info.OptionFlags = row.Integer("OPTIONFLAGS");
    info.Level = row.Integer("EXLEVEL");
    info.Duration = row.OptionalInteger("DURATION");
    info.Instruction = row.Integer("INSTRUCTION");
    info.Headline = row.Text("HEADLINE");
    info.GrammarDescription = row.Text("GRAMMARDESCRIPTION");
    info.ContentDescription = row.Text("CONTENTDESCRIPTION");
    info.IntentionDescription = info.ContentDescription;
    info.PronunciationDescription = row.OptionalText("PRONUNCIATIONDESCRIPTION");
    info.GrammarFeatures = row.Bytes("GRAMMARFEATURES");
    info.ContentFeatures = row.Bytes("CONTENTFEATURES");
    info.IntentionFeatures = row.Bytes("INTENTIONFEATURES");
    info.PronunciationFeatures = row.OptionalBytes("PRONUNCIATIONFEATURES");
    return info;
}

bool HidesStaticGrammar(TExerciseOptions options)
{
    return Settings().NoStaticGrammar || options.Has(ExerciseOption::NoStaticGrammar);
}

void ReadClassification(const TRow& row, TExercise& exercise)
{
    exercise.Type = ReadType(row);
    exercise.Language = row.Language("EXERCISELANGUAGE");
    if (exercise.Language == LANG_ENGLISH_BRITISH)
        exercise.Language = LANG_ENGLISH;
    exercise.Category = row.Integer("EXCATEGORY");
    exercise.Domain = row.Integer("EXDOMAIN");
    exercise.Level = row.Integer("EXLEVEL");
    exercise.TestOptions = row.Integer("EXTESTOPTIONS");
    exercise.Duration = row.OptionalInteger("DURATION");
    exercise.GrammarFeatures = row.Bytes("GRAMMARFEATURES");
    exercise.ContentFeatures = row.Bytes("CONTENTFEATURES");
    exercise.IntentionFeatures = row.Bytes("INTENTIONFEATURES");
    exercise.PronunciationFeatures = row.OptionalBytes("PRONUNCIATIONFEATURES");

    exercise.Options = ReadOptions(row);
    if (exercise.Type == TExerciseType::ItemRecognition)
        exercise.Options.Include(ExerciseOption::ItemRecognition);
    if (Settings().DisableRecognizer)
        exercise.Options.Exclude({ExerciseOption::SentenceRecognition, ExerciseOption::ItemRecognition});
}

void ReadIntros(const TRow& row, TExercise& exercise)
{
    exercise.IntroID = row.Bytes("INTROID");
    exercise.FeatureIntroID = row.Bytes("FEATUREINTROID");
    exercise.CategoryIntroID = row.Bytes("CATEGORYINTROID");
}

void ReadAnswers(const TRow& row, TExercise& exercise)
{
    using enum TExerciseType;
    if (exercise.Type == DragDrop || exercise.Type == FillGap || exercise.Type == Answer)
        exercise.MDATA = row.Bytes("MDATA");
}

// Tab stops are plain decimal numbers: the general integer reader would also take "$10".
std::optional<int> DecimalValue(std::string_view item)
{
    const std::string_view digits = item.starts_with('-') || item.starts_with('+') ? item.substr(1) : item;
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return AnsiTryStrToInt(item);
}

// One unusable item spoils them all.
std::vector<int> ParseTabStops(std::string_view tabs)
{
    std::vector<int> stops;
    for (const std::string& item : SplitMediaIDText(tabs)) {
        stops.push_back(DecimalValue(item).value_or(-1));
        if (stops.back() == -1)
            return {};
    }
    return stops;
}

void ReadLayout(const TRow& row, TExercise& exercise)
{
    exercise.GrammarID = row.Integer("GRAMMAR");
    exercise.Image = row.Bytes("IMAGE");
    exercise.Layout = {row.Rect("EX"), row.Rect("GR"), row.Rect("IMG")};
    if (Settings().FaceLiftStyle)
        exercise.Layout.ArrangeFaceLift(!exercise.Image.empty(),
                                        exercise.GrammarID != 0 && !HidesStaticGrammar(exercise.Options));
    else
        exercise.Layout.ArrangeClassic();

    if (!row.Has("DONTUSEINTROID"))
        ReadIntros(row, exercise);
    exercise.Tabs = row.Bytes("TABS");
    exercise.TabStops = ParseTabStops(exercise.Tabs);
}

} // namespace

TExerciseInterface::TExerciseInterface()
    : exerciseTable_(std::make_unique<TATable>()), layoutTable_(std::make_unique<TATable>())
{}

TExerciseInterface::~TExerciseInterface() = default;

void TExerciseInterface::Open(bool cacheAll)
{
    OpenCourseTable(*exerciseTable_, "_EX.ADB");
    OpenCourseTable(*layoutTable_, "_LYT.ADB");
    browseList_.clear();
    if (cacheAll)
        CacheAllRows(browseList_, *exerciseTable_, ReadInfo, dupIgnore);
}

const TExerciseInfo& TExerciseInterface::GetExerciseInfo(int id)
{
    static const TExerciseInfo none;
    const TExerciseInfo* info = FindCachedRow(browseList_, *exerciseTable_, id, ReadInfo);
    return info ? *info : none;
}

void TExerciseInterface::SelectExercise(int id, bool notify)
{
    GoToExercise(id);
    const TLanguage translation = ProjectInterface().GetTranslationLanguage();
    if (HasLayoutTable() && !GoToLayout(id, translation))
        throw Exception(Format("Layout %d (%s) not found!", id, LanguageName(translation)));

    const TRow row(*exerciseTable_);
    TExercise exercise;
    exercise.ID = id;
    ReadClassification(row, exercise);
    ReadIntros(row, exercise);
    exercise.Headline = row.Has("HEADLINE") ? row.OptionalText("HEADLINE") : EmptyMark;
    exercise.InstructionID = row.Integer("INSTRUCTION");
    exercise.Tracks.SetText(AnsiToWide(row.Bytes("TRACKS")));
    exercise.MEX = SplitLines(ApplyTextReplacement(id, row.Text("MEX")));
    ReadAnswers(row, exercise);
    ReadLayout(HasLayoutTable() ? TRow(*layoutTable_) : row, exercise);
    // Last, since a missing text shows a box, and the tables may move while that is open.
    exercise.Instruction.LoadText(exercise.InstructionID, false);

    current_ = std::move(exercise);
    if (notify)
        handlers_.Notify({NotifyCode::Selected, id, {}});
}

bool TExerciseInterface::IsStaticGrammarHidden() const
{
    return HidesStaticGrammar(current_.Options);
}

void TExerciseInterface::GoToExercise(int id)
{
    if (!GoToKey(*exerciseTable_, id))
        throw Exception(Format("Exercise %d not found!", id));
}

bool TExerciseInterface::HasLayoutTable() const
{
    return layoutTable_->Active() && layoutTable_->RecordCount() > 0;
}

bool TExerciseInterface::GoToLayout(int id, TLanguage language)
{
    return GoToKey(*layoutTable_, id, language) || GoToKey(*layoutTable_, id, LANG_NONE);
}

void TExerciseInterface::SetTextReplacements(QString text)
{
    if (!text.contains(u'|'))
        return;
    text.replace("\\t", "\t").replace("\\r", "\r").replace("\\n", "\n");
    replacements_.try_emplace(StrToInt(text.section(u'|', 0, 0)), text.section(u'|', 1));
}

QString TExerciseInterface::ApplyTextReplacement(int id, QString text) const
{
    const auto entry = replacements_.find(id);
    const auto bar = entry == replacements_.end() ? -1 : entry->second.indexOf(u'|');
    return bar > 0 ? text.replace(entry->second.left(bar), entry->second.mid(bar + 1)) : text;
}

std::string TExerciseInterface::GetTracks(int id)
{
    GoToExercise(id);
    return TRow(*exerciseTable_).Bytes("TRACKS");
}

QString TExerciseInterface::GetMEX(int id)
{
    GoToExercise(id);
    return TRow(*exerciseTable_).Text("MEX");
}

int TExerciseInterface::GetGrammar(int id, TLanguage language)
{
    if (HasLayoutTable())
        return GoToLayout(id, language) ? TRow(*layoutTable_).Integer("GRAMMAR") : 0;
    GoToExercise(id);
    return TRow(*exerciseTable_).Integer("GRAMMAR");
}

TExerciseCacheList TExerciseInterface::LoadExerciseData(const std::vector<int>& ids)
{
    const TRow row(*exerciseTable_);
    TExerciseCacheList list;
    for (const int id : ids) {
        if (!GoToKey(*exerciseTable_, id))
            continue;
        if (list.contains(id))
            RaiseDuplicateEntry();
        list[id] = {id, ReadType(row), ReadOptions(row), row.Text("MEX"), row.Text("MDATA"), {}};
    }
    return list;
}
