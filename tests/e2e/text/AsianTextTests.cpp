// Courses in Japanese and in Thai in the real Player, in both layouts: the dialogue's line and the exercise's text are
// written in the face that stands in for the language's fallback font, at the size of their own font, and not as
// boxes. A glyph drawn here in that face is looked for on the screen.

#include "base/program/AppTexts.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/gui/Font.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/plan/PlanCourse.h"
#include "support/player/PlayerRun.h"
#include "support/sound/SoundServer.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gmock/gmock.h>

using namespace TinyCourse;

namespace {

constexpr int Dialogue = 3001;
constexpr int LineText = 2;
constexpr int InstructionText = 3;
constexpr char PlanWindow[] = "^SagiPlan$";

struct TScript
{
    const char* Name;
    TLanguage Language;
    const char* Face;       // what the Player must draw the script's letters in
    const char* FolderName; // as the course structure writes it
    const char* Line;       // of the dialogue
    const char* Instruction;
    const char* Exercise; // with a gap for the answer "a"
    const char* Glyph;    // found in the line and in the exercise
    // The pixel sizes of the line and of the exercise's text, classic and face-lift. Thai enlarges the face-lift
    // bubble's font to 12 points, 16 pixels, which its older face draws at 15.
    int LineSizes[2];
    int ExerciseSizes[2];
};

const TScript Japanese{"Japanese",
                       LANG_JAPANESE,
                       "Meiryo",
                       "&#x3042;&#x3044;&#x3055;&#x3064;",
                       "こんにちは。わたしは田中です。東京の大学で日本語を勉強しています。",
                       "正しい言葉を書いてください。",
                       "わたしは日本語を勉強している{a}です。",
                       "勉",
                       {13, 17},
                       {13, 15}};
const TScript Thai{"Thai",
                   LANG_THAI,
                   "Tahoma",
                   "&#x0E17;&#x0E31;&#x0E01;&#x0E17;&#x0E32;&#x0E22;",
                   "สวัสดีครับ ผมชื่อสมชาย ผมเรียนภาษาญี่ปุ่นที่มหาวิทยาลัยในกรุงเทพ",
                   "กรุณาเขียนคำที่ถูกต้อง",
                   "ผมเรียน{a}ภาษาญี่ปุ่น",
                   "ม",
                   {13, 15},
                   {13, 15}};

using TSetting = std::tuple<TScript, bool>;

std::string NameOf(const TSetting& setting)
{
    return std::string(std::get<TScript>(setting).Name) + (std::get<bool>(setting) ? "FaceLift" : "Classic");
}

void PrintTo(const TSetting& setting, std::ostream* out)
{
    *out << NameOf(setting);
}

// Dark or light, so that the backgrounds of bubble and page do not matter.
using TInk = std::vector<std::vector<bool>>;

TInk InkOf(const QImage& image)
{
    TInk ink(image.height(), std::vector<bool>(image.width()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink[y][x] = qGray(image.pixel(x, y)) < 128;
    return ink;
}

// The glyph's dark pixels, without the blank rows and columns around them.
TInk Trimmed(const TInk& ink)
{
    int top = int(ink.size()), bottom = -1, left = int(ink.front().size()), right = -1;
    for (int y = 0; y < int(ink.size()); ++y)
        for (int x = 0; x < int(ink[y].size()); ++x)
            if (ink[y][x]) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    TInk trimmed;
    for (int y = top; y <= bottom; ++y)
        trimmed.emplace_back(ink[y].begin() + left, ink[y].begin() + right + 1);
    return trimmed;
}

// Where the glyph stands, but for a few pixels at the edges of its strokes.
bool Contains(const TInk& screen, const TInk& glyph)
{
    const int height = int(glyph.size());
    const int width = int(glyph.front().size());
    int inked = 0;
    for (const std::vector<bool>& row : glyph)
        inked += int(std::ranges::count(row, true));
    const int allowed = inked / 10;
    for (int top = 0; top + height <= int(screen.size()); ++top)
        for (int left = 0; left + width <= int(screen.front().size()); ++left) {
            int wrong = 0;
            for (int y = 0; y < height && wrong <= allowed; ++y)
                for (int x = 0; x < width; ++x)
                    wrong += screen[top + y][left + x] != glyph[y][x];
            if (wrong <= allowed)
                return true;
        }
    return false;
}

bool ContainsAny(const TInk& screen, const std::vector<TInk>& glyphs)
{
    return std::ranges::any_of(glyphs, [&](const TInk& glyph) { return Contains(screen, glyph); });
}

class AsianText : public testing::TestWithParam<TSetting>
{
protected:
    static const TScript& Script() { return std::get<TScript>(GetParam()); }
    static bool FaceLift() { return std::get<bool>(GetParam()); }

    static TTableWriter Texts()
    {
        TTableWriter table = TextTable()
                                 .Row({1, Script().Language, "Topic"})
                                 .Row({LineText, Script().Language, Script().Line})
                                 .Row({InstructionText, Script().Language, Script().Instruction});
        for (const TAppTextEntry& text : AppTextEntries())
            table.Row({text.ID, Script().Language, std::string(text.Identifier)});
        return table;
    }

    // Answers are 8-bit text.
    static TTableWriter Exercise()
    {
        return MakeTable("_EX", "ID EXTYPE EXCATEGORY EXERCISELANGUAGE INSTRUCTION HEADLINE$ MEX$ MDATA$ EXX EXY EXW "
                                "EXH EXDOMAIN EXLEVEL EXTESTOPTIONS OPTIONFLAGS GRAMMARFEATURES$ CONTENTFEATURES$ "
                                "INTENTIONFEATURES$ GRAMMARDESCRIPTION$ CONTENTDESCRIPTION$ INTROID$ FEATUREINTROID$ "
                                "CATEGORYINTROID$ TRACKS$ GRAMMAR GRX GRY GRW GRH IMAGE$ IMGX IMGY IMGW IMGH TABS$")
            .Row({FirstExercise, TExerciseType::FillGap, int(ToSkillBit(TSkillCategory::Grammar)), Script().Language,
                  InstructionText, "Gap", Script().Exercise, std::string(R"({ /EXTYPE=2 { { /ID=#01 { {"a"} } } } })"),
                  40, 180, 600, 300});
    }

    // The language is the course's and the learner's.
    void Start()
    {
        const std::string content =
            Folder(FirstUnit, Format("NAME=\"%s\"", Script().FolderName).toStdString(),
                   Format("<dialog ID=\"%d\"/>\n", Dialogue).toStdString() + Exercises(FirstExercise, 1));
        const QString options = Format("DisableRecognizer = \"True\"\nFilterPaneEnabled = \"False\"\n"
                                       "FaceLiftStyle = \"%s\"\n",
                                       FaceLift() ? "True" : "False");
        TContainerWriter items = ItemsWithContent(content);
        items
            .Add(ProjectTable({{"TITLE", Title},
                               {"COURSELANGUAGE", Script().Language},
                               {"TRANSLATIONLANGUAGES", QString::number(Script().Language)},
                               {"COURSE", StructureWith(content)},
                               {"OPTIONS", options}}))
            .Add(Texts())
            .Add(Exercise())
            .Add(MakeTable("_DLG", "ID TITLE$ CONTENTFEATURES$").Row({Dialogue, "Talk"}))
            .Add(MakeTable("_TRK", "ID ITEMINDEX TEXT BUBBLETYPE BUBBLEX BUBBLEY DELAY AUDIO$ IMAGE$ START STOP", 2)
                     .Row({Dialogue, 0, LineText, 7, 180, 30}));
        disk.Write("TINY.BAG", items.Bytes());
        run.emplace(QStringList{"/BAG=" + disk.Path("TINY.BAG"), "/FILE", "/tagged"});
        frame = desktop.WaitForWindow(Title);
        run->NextNode();
    }

    // Down the plan's tree, with its branches open, until the node is shown.
    void OpenByTree(int node)
    {
        for (int step = 0; step < 3 && !Shows(node); ++step) {
            if (FaceLift())
                desktop.Click(frame, run->Place(Format("row %d", run->ShownNodes().back())).Center());
            else
                desktop.Xdotool({"windowactivate", "--sync", desktop.WaitForWindow(PlanWindow)});
            const std::size_t shown = run->ShownNodes().size();
            desktop.Key("asterisk");
            desktop.Key("Down");
            (void)WaitFor([&] { return run->ShownNodes().size() > shown; });
        }
        ASSERT_TRUE(Shows(node)) << run->Errors();
    }

    bool Shows(int node) const { return !run->ShownNodes().empty() && run->ShownNodes().back() == node; }

    // The glyph in the script's face at that size, as it looks when drawn at a quarter of a pixel on, a half and three
    // quarters.
    static std::vector<TInk> Glyph(const int (&sizes)[2])
    {
        TFont face(Script().Face, 1);
        face.PixelSize = sizes[FaceLift()];
        const QString text = QString::fromUtf8(Script().Glyph);
        EXPECT_TRUE(QFontMetrics(ToQFont(face)).inFont(text.front()));
        std::vector<TInk> shifted;
        for (const double shift : {0.0, 0.25, 0.5, 0.75}) {
            QImage image(face.TextWidth(text) + 2, face.LineHeight(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(ToQFont(face));
            painter.setPen(Qt::black);
            painter.drawText(QPointF(shift, face.Ascent()), text);
            painter.end();
            shifted.push_back(Trimmed(InkOf(image)));
        }
        return shifted;
    }

    // Kept in build/screens/, for a person to look at.
    TInk Screen(const QString& name) const
    {
        const QString folder = BuildPath("screens/AsianText" + QString::fromStdString(NameOf(GetParam())));
        QDir().mkpath(folder);
        const QString path = folder + "/" + name + ".png";
        desktop.SaveScreenshot(path);
        return InkOf(QImage(path));
    }

    TTempFolder disk;
    TDesktop desktop;
    TSoundServer sound;
    QString frame;
    std::optional<TPlayerRun> run;
};

} // namespace

TEST_P(AsianText, WritesTheDialogueAndTheExerciseInTheFaceOfTheLanguage)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(OpenByTree(Dialogue));
    const std::vector<TInk> line = Glyph(Script().LineSizes);
    EXPECT_TRUE(WaitFor([&] { return ContainsAny(Screen("dialogue"), line); }));
    ASSERT_NO_FATAL_FAILURE(OpenByTree(FirstExercise));
    const std::vector<TInk> exercise = Glyph(Script().ExerciseSizes);
    EXPECT_TRUE(WaitFor([&] { return ContainsAny(Screen("exercise"), exercise); }));
    desktop.PressCloseBox(frame);
    EXPECT_EQ(run->WaitForExit(), 0) << run->Errors();
}

INSTANTIATE_TEST_SUITE_P(Courses, AsianText, testing::Combine(testing::Values(Japanese, Thai), testing::Bool()),
                         [](const auto& info) { return NameOf(info.param); });
