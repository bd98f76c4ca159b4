#include "support/player/PlayerRun.h"

#include "base/stores/IniFileRegistry.h"

#include "base/program/Commands.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/plan/PlanCourse.h"

#include <QDir>
#include <QRegularExpression>

#include <csignal>

namespace {

using namespace TinyCourse;

constexpr int TopicText = 1;

TTableWriter ExerciseTable()
{
    TTableWriter table = MakeTable(
        "_EX",
        "ID EXTYPE EXCATEGORY EXERCISELANGUAGE INSTRUCTION HEADLINE$ MEX$ MDATA$ EXX EXY EXW EXH EXDOMAIN EXLEVEL "
        "EXTESTOPTIONS OPTIONFLAGS GRAMMARFEATURES$ CONTENTFEATURES$ INTENTIONFEATURES$ GRAMMARDESCRIPTION$ "
        "CONTENTDESCRIPTION$ INTROID$ FEATUREINTROID$ CATEGORYINTROID$ TRACKS$ GRAMMAR GRX GRY GRW GRH IMAGE$ "
        "IMGX IMGY IMGW IMGH TABS$");
    for (const int id : {FirstExercise, SecondExercise})
        table.Row({id, TExerciseType::FillGap, int(ToSkillBit(TSkillCategory::Grammar)), LANG_ENGLISH, TopicText,
                   "To be", "You {are} here.", R"({ /EXTYPE=2 { { /ID=#01 { {"are"} } } } })", 40, 180, 600, 300});
    return table;
}

TTableWriter CommandTable()
{
    TTableWriter table = MakeTable("_APC", "COMMANDITEMID TEXTPOOLID VOCARO$");
    for (int id = int(Command::RepeatCommentTranslated); id <= int(Command::ExamClock); ++id)
        table.Row({id, TopicText, ""});
    return table;
}

QStringList PlayerCommand(const QString& program, const QStringList& parameters)
{
    TurnOnCheckPoints();
    return QStringList(program) + parameters;
}

} // namespace

std::string TinyCourse::Structure(const std::string& header)
{
    return "<?xml?>\n" + header + "<course ID=\"" + std::to_string(Root) + "\" NAME=\"" + Title + "\">\n" +
           Folder(FirstUnit, R"(NAME="Greetings")", Exercises(FirstExercise, 1)) +
           Folder(SecondUnit, R"(NAME="Travel")", Exercises(SecondExercise, 1)) + "</course>\n";
}

std::string TinyCourse::StructureWith(const std::string& content)
{
    return "<?xml?>\n<course ID=\"" + std::to_string(Root) + "\" NAME=\"" + Title + "\">\n" + content + "</course>\n";
}

namespace {

TContainerWriter CourseItems(const QString& settings, int projectID, const std::string& structure,
                             const std::string& translationLanguages = {})
{
    TContainerWriter items;
    for (const TTableWriter& table : PlanCourseTables(0, 3))
        items.Add(table);
    const QString options = "DisableRecognizer = \"True\"\nFilterPaneEnabled = \"False\"\n" + settings;
    TCells project = {{"ID", projectID}, {"TITLE", Title}, {"COURSE", structure}, {"OPTIONS", options}};
    if (!translationLanguages.empty())
        project.emplace_back("TRANSLATIONLANGUAGES", translationLanguages);
    return items.Add(ExerciseTable()).Add(CommandTable()).Add(ProjectTable(project));
}

} // namespace

TContainerWriter TinyCourse::Items(const QString& settings, int projectID)
{
    return CourseItems(settings, projectID, Structure());
}

TContainerWriter TinyCourse::ItemsWithContent(const std::string& content, const QString& settings,
                                              const std::string& translationLanguages)
{
    return CourseItems(settings, 17, StructureWith(content), translationLanguages);
}

void StoreTranslationLanguage(const QString& projectKey, TLanguage language)
{
    QDir().mkpath(DesktopPlanFolder());
    TIniFileRegistry options(DesktopPlanFolder() + "/Registry.ini");
    options.WriteInteger(projectKey, "TranslationLanguage", int(language));
    options.UpdateFile();
}

// Leaves a registry that has them on as it is, so that a test can give the Player a file edited by hand.
void TurnOnCheckPoints()
{
    const QString key = "\\Software\\Brightfold\\Debug";
    if (Registry::Read(key, "GenericCheckPoint") != TRegistryValue(1))
        Registry::Write(key, "GenericCheckPoint", 1);
}

TPlayerRun::TPlayerRun(const QStringList& parameters) : TPlayerRun(BuildPath("bin/Player"), parameters) {}

TPlayerRun::TPlayerRun(const QString& program, const QStringList& parameters)
    : TChildProcess(PlayerCommand(program, parameters))
{}

std::vector<int> TPlayerRun::ShownNodes() const
{
    std::vector<int> nodes;
    for (const QString& rest : Utf8Decode(Errors()).split("Shown: ").mid(1))
        if (rest.contains(u'\n'))
            nodes.push_back(rest.section(u'\n', 0, 0).toInt());
    return nodes;
}

int TPlayerRun::NextNode()
{
    const auto hasCome = [this] { return ShownNodes().size() > seenCount_; };
    if (!WaitFor([&] { return hasCome() || !IsRunning(); }) || !hasCome())
        throw Exception("The Player shows no further node:\n" + Utf8Decode(Errors()));
    return ShownNodes()[seenCount_++];
}

bool TPlayerRun::WaitForMessage(std::string_view text)
{
    return WaitFor([&] { return Errors().find(text) != std::string::npos; });
}

std::vector<TRect> TPlayerRun::Places(const QString& name) const
{
    // A screen's places come before the line that says it is shown, and again after input before "Places again".
    static const QRegularExpression told(R"(^(Shown: \d+|Places again)$)", QRegularExpression::MultilineOption);
    const QString text = Utf8Decode(Errors());
    qsizetype start = -1, end = -1;
    for (auto match = told.globalMatch(text); match.hasNext();)
        start = std::exchange(end, match.next().capturedEnd());
    if (end < 0)
        return {};
    start = std::max<qsizetype>(start, 0);
    const QRegularExpression line("^Place " + QRegularExpression::escape(name) + R"( at (-?\d+),(-?\d+) (\d+)x(\d+)$)",
                                  QRegularExpression::MultilineOption);
    std::vector<TRect> places;
    for (auto match = line.globalMatch(text.mid(start, end - start)); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const auto number = [&](int index) { return found.captured(index).toInt(); };
        places.push_back(TRect::Bounds(number(1), number(2), number(3), number(4)));
    }
    return places;
}

TRect TPlayerRun::Place(const QString& name) const
{
    const std::vector<TRect> places = Places(name);
    if (places.empty())
        throw Exception("The Player's screen has no place " + name + ":\n" + Utf8Decode(Errors()));
    return places.back();
}

TRect TPlayerRun::WaitForPlace(const QString& name) const
{
    if (!WaitFor([&] { return !Places(name).empty(); }))
        throw Exception("The Player's screen has no place " + name + ":\n" + Utf8Decode(Errors()));
    return Places(name).back();
}

TRect TPlayerRun::WaitForMenuItem(const QString& text, std::size_t after) const
{
    const QRegularExpression line("^Place menu " + QRegularExpression::escape(text) +
                                      R"( at (-?\d+),(-?\d+) (\d+)x(\d+)$)",
                                  QRegularExpression::MultilineOption);
    QRegularExpressionMatch found;
    if (!WaitFor([&] { return (found = line.match(Utf8Decode(Errors().substr(after)))).hasMatch(); }))
        throw Exception("No menu with " + text + " opened:\n" + Utf8Decode(Errors()));
    const auto number = [&](int index) { return found.captured(index).toInt(); };
    return TRect::Bounds(number(1), number(2), number(3), number(4));
}

QString DesktopPlanFolder()
{
    return GetShellFolder(ShellFolder::Desktop) + "/SagiPlanFolder";
}

std::optional<int> TPlayerRun::Terminate()
{
    Signal(SIGTERM);
    return WaitForExit();
}
