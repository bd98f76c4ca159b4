#include "base/graphics/TextOutput.h"
#include "base/program/CourseSettings.h"
#include "base/style/LayoutMetrics.h"
#include "exercises/controls/ExerciseStage.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "support/common/Printers.h"

namespace {

using enum TVekControlMode;
using testing::ElementsAre;

class Tiles : public TExerciseStage
{
protected:
    void DragTile(TVekControl& control, const QString& tile, int gap)
    {
        Drag(control.TileRect(tile).Center(), GapAt(control, gap));
    }
    bool TilesArrive()
    {
        return WaitFor([this] { return FloatingTiles() == 0; });
    }
};

TEST_F(Tiles, AWrongOneGlidesHomeAndRightOnesStay)
{
    TVekControl& control = AddText(DragDrop, "Я {читаю} книгу, ты {пишешь}\nписьмо, он {спит}.");
    const TRect home = control.TileRect("спит");
    const QImage atHome = Shot(home);
    DragTile(control, "читаю", 0);
    DragTile(control, "спит", 1);
    EXPECT_NE(Shot(home), atHome);
    EXPECT_EQ(control.GetResultState(), TResultState::Partly);

    EXPECT_EQ(control.Evaluate(), (TExerciseResult{3, 1, 2}));
    EXPECT_EQ(FloatingTiles(), 1);
    ASSERT_TRUE(TilesArrive());
    EXPECT_EQ(Shot(home), atHome);
    EXPECT_THAT(Entries(control), ElementsAre("читаю", "", ""));

    DragTile(control, "пишешь", 1);
    DragTile(control, "спит", 2);
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{3, 3, 3}));
    EXPECT_TRUE(control.State().Has(ControlState::AllRight));
}

TEST_F(Tiles, SnapIntoEmptyGapsWhileTheyAreDragged)
{
    TVekControl& control = AddText(DragDrop, "{one} {two} {three}");
    DragTile(control, "three", 2);
    Press(control.TileRect("one").Center());
    const std::tuple<TPoint, QStringList, int> steps[] = {
        {GapAt(control, 2), {"", "", "three"}, 1},    {GapAt(control, 0), {"one", "", "three"}, 0},
        {GapAt(control, 1), {"", "one", "three"}, 0}, {GapAt(control, 2), {"", "one", "three"}, 0},
        {{400, 200}, {"", "", "three"}, 1},
    };
    for (const auto& [point, entries, floating] : steps) {
        Move(point);
        EXPECT_EQ(Entries(control), entries);
        EXPECT_EQ(FloatingTiles(), floating);
    }
    Release({400, 200});
    ASSERT_TRUE(TilesArrive());

    Drag(GapAt(control, 2), GapAt(control, 0));
    EXPECT_THAT(Entries(control), ElementsAre("three", "", ""));
}

TEST_F(Tiles, GroupsShareTheirsAndASilentCheckMovesNone)
{
    TVekControl& control = AddText(DragDrop, "{salt;1} and {pepper;1} in {soup}");
    control.ExerciseData = ParseExerciseData(R"({ /EXTYPE=1 { "spare" } })", LANG_ENGLISH);
    control.IncludeState(ControlState::SilentCheck);
    DragTile(control, "pepper", 0);
    DragTile(control, "spare", 2);
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{3, 1, 2}));
    EXPECT_THAT(Entries(control), ElementsAre("pepper", "", "spare"));

    control.Solve(false);
    EXPECT_THAT(Entries(control), ElementsAre("pepper", "salt", "soup"));
    EXPECT_EQ(FloatingTiles(), 3);
    control.ResetAnswers();
    EXPECT_EQ(FloatingTiles(), 0);
}

TEST_F(Tiles, ASolutionWithoutItsTileFailsAndLeavesTheControlUsable)
{
    TVekControl& control = AddText(DragDrop, "{a;1} {b;1} {a}");
    DragTile(control, "a", 0);
    DragTile(control, "a", 1);
    EXPECT_EQ(FailureOf([&] { control.Solve(true); }), "Could not find drag item (2|3|a)!");
    EXPECT_EQ(control.State(), TExerciseControlState());
    DragTile(control, "b", 2);
    EXPECT_EQ(control.GetResultState(), TResultState::Complete);
}

TEST_F(Tiles, PicturesAreChosenByDragging)
{
    TVekControl& control = AddText(PictureChoice, "{\\PICT:RED.PNG} {\\PICT:GREEN.PNG;1} {\\PICT:BLUE.PNG;1}");
    DragTile(control, "BLUE.PNG", 1);
    DragTile(control, "GREEN.PNG", 0);
    EXPECT_EQ(Shot().pixelColor(ToQPoint(GapAt(control, 0))), ToQColor(clGreen));
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{3, 1, 2}));
    ASSERT_TRUE(TilesArrive());

    DragTile(control, "RED.PNG", 0);
    DragTile(control, "GREEN.PNG", 2);
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{3, 3, 3}));
    control.IncludeState(ControlState::Finished);
    EXPECT_EQ(Shot().pixelColor(ToQPoint(GapAt(control, 0))).saturation(), 0);
}

TEST_F(Tiles, AnyNumberOfThemGetPlacesOfTheirOwn)
{
    QString text;
    for (int tile = 0; tile < 400; ++tile)
        text += QString("{%1}").arg(tile);
    TVekControl& control = AddText(DragDrop, text);
    std::vector<TRect> places;
    for (int tile = 0; tile < 400; ++tile) {
        const TRect place = control.TileRect(QString::number(tile));
        ASSERT_FALSE(place.IsEmpty());
        ASSERT_TRUE(std::ranges::none_of(places, [&](const TRect& other) { return other.Intersects(place); }));
        places.push_back(place);
    }
}

TEST_F(Tiles, PicturesGoWithTheirLayoutAndTheirControl)
{
    TVekControl& control = AddText(DragDrop, "{one} {two}");
    Press(control.TileRect("one").Center());
    control.SetPreview(true);
    Move({300, 200});
    Release({300, 200});
    EXPECT_EQ(FloatingTiles(), 0);

    control.SetPreview(false);
    control.Solve(false);
    EXPECT_EQ(FloatingTiles(), 2);
    Add<TNoneControl>();
    EXPECT_EQ(FloatingTiles(), 0);
}

TEST_F(Tiles, AfterSolvingPlayTheTrackOfTheTileInTheGap)
{
    TVekControl& control = AddText(DragDrop, "{table salt;1}~a and {pepper;1}~b");
    control.ItemCodes = true;
    const TRect tile = control.TileRect("table salt");
    Click({tile.Right - 5, tile.Center().Y}, Qt::RightButton);
    DragTile(control, "pepper", 0);
    control.SetInputMode(TInputMode::Listen);
    Click(GapAt(control, 0));
    EXPECT_THAT(Requests(), ElementsAre("look up salt", "play b"));
}

// The free tiles lie scattered in a grid whose cells leave room around each. A grid wider than the control shows the
// author's frame even where the tiles happen to lie inside.
TEST_F(Tiles, AGridWiderThanTheControlIsFramed)
{
    SetRandomSource([](int) { return 0; });
    TVekControl& control = AddText(DragDrop, "{gap}");
    // Room for the gap and its tile, lying at the corner of its cell, but not for the rest of the cell.
    const int cellWidth = UniGetTextExtent(control.Font(), "gap").Width + 4;
    TRect bounds = control.BoundsRect();
    bounds.Right = bounds.Left + cellWidth + 5;
    control.SetBounds(bounds);
    EXPECT_LE(control.Layout().Gaps.at(0).Rect.Right, control.width());
    EXPECT_LE(control.TileRect("gap").Right, control.width());
    EXPECT_TRUE(IsFramedInRed(Shot()));
    EXPECT_THAT(OverflowReports(), ElementsAre(int(OverflowSource::Text)));
    SetRandomSource({});
}

// Every gap is as wide as the widest tile text and a margin, extra tiles counted and superscripts not; a free tile
// stands one pixel wider and higher than its gap, and its word stays inside the gap it is dropped into.
TEST_F(Tiles, FitTheGapsTheyAreDroppedInto)
{
    const struct
    {
        const char* text;
        const char* extraTile;
        QString widest;
    } cases[] = {
        {"{key}\t{bed}\t{lift}", nullptr, "bed"},
        {"{Tür}\t{Bett}", "Schlüssel", "Schlüssel"},
        {"{Tee²}\t{Bett}", nullptr, "Bett"},
    };
    for (const bool faceLift : {false, true}) {
        Settings().FaceLiftStyle = faceLift;
        for (const auto& [text, extraTile, widest] : cases) {
            SCOPED_TRACE(Format("%s in the %s layout", text, faceLift ? "face-lift" : "classic").toStdString());
            TVekControl& control = AddText(DragDrop, text);
            if (extraTile)
                control.ExerciseData =
                    ParseExerciseData(WideToAnsi(Format(R"({ /EXTYPE=1 { "%s" } })", extraTile)), LANG_GERMAN);
            const TSize cell{UniGetTextExtent(control.Font(), widest).Width + 4,
                             GetLayoutMetric(LayoutMetric::SlotHeight)};
            for (const TGapPos& gap : control.Layout().Gaps)
                EXPECT_EQ(gap.Rect.Size(), cell);
            EXPECT_EQ(control.TileRect(widest).Size(), (TSize{cell.Width + 1, cell.Height + 1}));

            DragTile(control, widest, 1);
            const TRect gap = control.Layout().Gaps[1].Rect;
            const TRect around = gap.Inflated(4, 0);
            const QImage shot = Shot(around);
            TRect ink;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (shot.pixelColor(x, y).lightness() < 128)
                        ink = ink.United(TRect::Bounds(around.Left + x, around.Top + y, 1, 1));
            EXPECT_FALSE(ink.IsEmpty());
            EXPECT_GE(ink.Left, gap.Left + 2);
            EXPECT_LE(ink.Right, gap.Right - 2);
        }
    }
}

} // namespace
