#include "Exercises.h"

#include "coursedata/course/ExerciseOptions.h"
#include "exercises/editor/document/EditorStream.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

#include <QRect>
#include <QRegularExpression>

namespace {

using TCells = std::vector<std::pair<QString, TCell>>;

// In the classic layout. The face-lift layout takes them as hints.
constexpr QRect ExerciseArea{90, 100, 500, 330};
constexpr QRect TallExerciseArea{90, 100, 500, 480};
constexpr QRect GrammarArea{90, 470, 400, 100};
constexpr QRect PictureArea{600, 0, 200, 600};
constexpr QSize TileSize{110, 83};
constexpr int GrammarTabStop = 170;

struct TKind
{
    TExerciseType Type;
    ExerciseOption Option{};
};

const std::map<QString, TKind> Kinds = {
    {"drag and drop", {TExerciseType::DragDrop}},
    {"gaps", {TExerciseType::FillGap}},
    {"choices", {TExerciseType::FillGap, ExerciseOption::ToggleGaps}},
    {"spoken gaps", {TExerciseType::FillGap, ExerciseOption::SpokenGaps}},
    {"multiple choice", {TExerciseType::MultipleChoice}},
    {"answers", {TExerciseType::Answer}},
    {"word order", {TExerciseType::ScrambledSentence}},
    {"table", {TExerciseType::ScrambledTable}},
    {"pictures", {TExerciseType::PictureChoice}},
    {"intro", {TExerciseType::Intro}},
    {"spoken words", {TExerciseType::ItemRecognition}},
    {"marking", {TExerciseType::MarkText}},
    {"extro", {TExerciseType::Extro}},
    {"sentence training", {TExerciseType::SentenceTraining}},
    // Only how the words are said is scored: the unit's written average leaves it out.
    {"pronunciation", {TExerciseType::SpeechRecognition, ExerciseOption::SpokenOnly}},
    {"voice commands", {TExerciseType::VoiceCommands}}};

const std::map<QString, TSkillCategory> Skills = {{"grammar", TSkillCategory::Grammar},
                                                  {"vocabulary", TSkillCategory::Vocabulary},
                                                  {"reading", TSkillCategory::Comprehension},
                                                  {"listening", TSkillCategory::Listening},
                                                  {"translation", TSkillCategory::Translation}};

template <class T>
T Choose(const std::map<QString, T>& choices, const TRecord& record, const QString& key)
{
    const auto found = choices.find(record[key]);
    if (found == choices.end())
        throw Exception(Format("Exercise %d has the unknown %s \"%s\"", record.ID, key, record[key]));
    return found->second;
}

// The IDs of one feature table share their first two digits.
QString Features(const TRecord& record, const QString& prefix)
{
    return record["about"].split(u' ').filter(QRegularExpression(u'^' + prefix)).join(u',');
}

QString Answers(const TRecord& record, TExerciseType type)
{
    static const QRegularExpression gap(R"(\{([^}]*)\})");
    QString body = record["answers"];
    if (type == TExerciseType::FillGap || type == TExerciseType::SpeechRecognition ||
        type == TExerciseType::VoiceCommands) {
        int number = 0;
        for (const auto& match : gap.globalMatch(record["text"]))
            body += Format("{ /ID=#%.2d { {\"%s\"} } }\n", ++number, match.captured(1).replace(u'|', "\" \""));
    }
    return Format("{ /EXTYPE=%d {\n%s} }", int(type), body);
}

// Speaks each line that has a track letter: with its gaps solved, and without its speaker's name.
QString Tracks(const QString& text, TPool& pool)
{
    static const QRegularExpression spoken(R"((?:(\w+):\t)?([^\t\n]*[^\\\n])~([a-z]))");
    static const QRegularExpression gap(R"(\{(?:#\d+ )?([^|}]*)[^}]*\})");
    QString tracks;
    for (const auto& line : spoken.globalMatch(text)) {
        const Voice voice = line.captured(1).isEmpty() || line.captured(1) == "Anna" ? Voice::Female : Voice::Male;
        tracks += Format("~%s %s\r\n", line.captured(3),
                         pool.Speech(line.captured(2).replace(gap, "\\1").remove("\\&"), voice));
    }
    return tracks;
}

QString Markup(QString text, TPool& pool)
{
    static const QRegularExpression sprite(R"((?<=PICT:)[a-z-]+)");
    for (QRegularExpressionMatch match; (match = sprite.match(text)).hasMatch();)
        text.replace(match.capturedStart(), match.capturedLength(), pool.Picture("sky " + match.captured(), TileSize));
    return text.replace(u'\n', "\r\n");
}

std::string FormattedText(QString text)
{
    TEditorDocument document;
    document.Tabs = {GrammarTabStop};
    bool bold = false;
    for (const QString& piece : text.replace(u'\n', ParagraphEndChar).split(u'*')) {
        TCharAttributes format{.Name = "Arial", .Size = 10};
        if (bold)
            format.Style.Include(FontStyle::Bold);
        document.Append(piece, format);
        bold = !bold;
    }
    return EncodeEditorStream(document);
}

void AddArea(TCells& cells, const QString& prefix, const QRect& area)
{
    cells.insert(cells.end(), {{prefix + u'X', area.x()},
                               {prefix + u'Y', area.y()},
                               {prefix + u'W', area.width()},
                               {prefix + u'H', area.height()}});
}

TCells ExerciseRow(const TRecord& record, TPool& pool)
{
    const TKind kind = Choose(Kinds, record, "type");
    const bool hasGrammar = record.Has("grammar");
    TCells cells = {
        {"ID", record.ID},
        {"EXTYPE", kind.Type},
        {"OPTIONFLAGS", int(kind.Option) | (record.Has("test") ? int(ExerciseOption::TestPool) : 0)},
        {"EXERCISELANGUAGE", LANG_ENGLISH},
        {"EXCATEGORY", record.Has("skill") ? int(ToSkillBit(Choose(Skills, record, "skill"))) : 0},
        {"INSTRUCTION", pool.Text(record["instruction"])},
        {"HEADLINE", record["title"]},
        {"GRAMMARFEATURES", Features(record, "90")},
        {"CONTENTFEATURES", Features(record, "91")},
        {"INTENTIONFEATURES", Features(record, "92")},
        {"MEX", Markup(record["text"], pool)},
        {"MDATA", Answers(record, kind.Type)},
        {"TRACKS", Tracks(record["text"], pool)},
        {"TABS", record["tabs"].replace(u' ', u';')},
        {"IMAGE", pool.Picture(record["picture"], PictureArea.size() * 2)},
        {"GRAMMAR",
         hasGrammar ? pool.Text(FormattedText(record["grammar"]), FormattedText(record["grammar in German"])) : 0}};
    AddArea(cells, "EX", hasGrammar ? ExerciseArea : TallExerciseArea);
    AddArea(cells, "GR", GrammarArea);
    AddArea(cells, "IMG", PictureArea);
    return cells;
}

} // namespace

TTableWriter ExerciseTable(const std::vector<TRecord>& records, TPool& pool)
{
    std::vector<Column> columns = {Column::Integer("ID").Key()};
    for (const char* name : {"EXTYPE",        "OPTIONFLAGS", "EXERCISELANGUAGE",
                             "EXCATEGORY",    "EXDOMAIN",    "EXLEVEL",
                             "EXTESTOPTIONS", "INSTRUCTION", "GRAMMAR",
                             "EXX",           "EXY",         "EXW",
                             "EXH",           "GRX",         "GRY",
                             "GRW",           "GRH",         "IMGX",
                             "IMGY",          "IMGW",        "IMGH"})
        columns.push_back(Column::Integer(name));
    for (const char* name : {"HEADLINE", "GRAMMARDESCRIPTION", "CONTENTDESCRIPTION", "GRAMMARFEATURES",
                             "CONTENTFEATURES", "INTENTIONFEATURES", "INTROID", "FEATUREINTROID", "CATEGORYINTROID",
                             "MEX", "MDATA", "TRACKS", "TABS", "IMAGE"})
        columns.push_back(Column::Memo(name));

    TTableWriter table("_EX", columns);
    for (const TRecord& record : records) {
        if (record.Kind == "exercise")
            table.NamedRow(ExerciseRow(record, pool));
    }
    return table;
}
