#include "base/graphics/TextOutput.h"
#include "base/program/CourseSettings.h"
#include "exercises/controls/ExerciseStage.h"
#include "exercises/ordering/OrderingControls.h"

#include <map>
#include <ranges>

namespace {

using testing::ElementsAre;

QStringList Order(const TScrambledWords& words)
{
    QStringList order;
    for (int index = 0; index < words.Count(); ++index)
        order << words.Word(index);
    return order;
}

class Ordering : public TExerciseStage
{
protected:
    Ordering() { SeedRandom(1); }

    void Arrange(const TScrambledWords& words, const QStringList& order)
    {
        for (int place = 0; place < order.size(); ++place) {
            const TRect target = words.TileRect(place);
            Drag(words.TileRect(int(Order(words).indexOf(order[place]))).Center(),
                 {target.Left + 1, target.Center().Y});
        }
        EXPECT_EQ(Order(words), order);
    }
};

TEST_F(Ordering, SentencesArePutInOrder)
{
    auto& control = Add<TScrambledArray>();
    control.LoadData({"\\F Order", "\\S", "Well, is_it; you?~a", "", "go home", "\\S", "no tiles"});
    const auto& rows = control.Scrambled();
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_THAT(Order(rows[1]), ElementsAre("home", "go"));
    Click(rows[1].TileRect(0).Center());
    EXPECT_EQ(control.GetResultState(), TResultState::None);

    Arrange(rows[0], {"Well,", "you", "is it", "?"});
    EXPECT_EQ(control.GetResultState(), TResultState::Partly);
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{6, 2}));

    // A tile that was found right can no longer be picked up.
    Drag(rows[0].TileRect(0).Center(), rows[0].TileRect(3).Center());
    EXPECT_EQ(rows[0].Word(0), "Well,");
    Arrange(rows[0], {"Well,", "is it", "you", "?"});
    Drag(rows[1].TileRect(0).Center(), rows[1].TileRect(1).Center() + TPoint{100, 0});
    EXPECT_TRUE(control.IsSolved());
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{6, 6}));
    EXPECT_TRUE(control.State().Has(ControlState::AllRight));
    EXPECT_EQ(FloatingTiles(), 0);
}

TEST_F(Ordering, EqualWordsAreRightInEachOthersPlace)
{
    auto& control = Add<TScrambledArray>();
    control.LoadData({"\\S", "The cat the", "alone"});
    Arrange(control.Scrambled()[0], {"the", "cat", "The"});
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{4, 4}));
}

// A press in the gap before a tile takes that tile; a drop above or below the tiles of a row moves nothing.
TEST_F(Ordering, ATileOfARowReachesOverTheGapBeforeItAndNoHigherThanItself)
{
    auto& control = Add<TScrambledArray>();
    control.LoadData({"\\S", "alpha beta gamma delta", "\\S"});
    const TScrambledWords& row = control.Scrambled().front();
    const TRect first = row.TileRect(0), second = row.TileRect(1);
    const int end = row.TileRect(row.Count() - 1).Right + 20, middle = first.Center().Y;
    const struct
    {
        TPoint from, to;
        int moved;
    } cases[] = {
        {{second.Left - 2, middle}, {end, middle}, 1}, {{0, middle}, {end, middle}, 0},
        {{1, first.Top}, {end, first.Bottom - 1}, 0},  {first.Center(), {end, first.Bottom}, -1},
        {first.Center(), {end, first.Top - 1}, -1},    {{second.Left - 2, first.Top - 1}, {end, middle}, -1},
    };
    for (const auto& [from, to, moved] : cases) {
        QStringList expected = Order(row);
        if (moved >= 0)
            expected.move(moved, expected.size() - 1);
        Drag(from, to);
        EXPECT_EQ(Order(row), expected) << "from " << from.X << "," << from.Y << " to " << to.X << "," << to.Y;
    }
    EXPECT_EQ(FloatingTiles(), 0);
}

// A drop left of a row's first tile, here on the row's speaker icon, puts the tile first, as one right of the last
// puts it last.
TEST_F(Ordering, ATileDroppedBeforeTheRowGoesFirst)
{
    auto& control = Add<TScrambledArray>();
    control.LoadData({"\\S", "\\~a alpha beta gamma", "\\S"});
    const TScrambledWords& row = control.Scrambled().front();
    ASSERT_GT(row.TileRect(0).Left, 10);
    QStringList expected = Order(row);
    expected.move(2, 0);
    Drag(row.TileRect(2).Center(), {2, row.TileRect(0).Center().Y});
    EXPECT_EQ(Order(row), expected);
    EXPECT_TRUE(row.IsChanged());
}

TEST_F(Ordering, TableCellsChangePlaces)
{
    auto& control = Add<TScrambledTable>();
    control.SetLines({0, 120});
    control.LoadData({"\\S", "one; un", "two;deux", "three;\ttrois", "\\S"});
    ASSERT_EQ(control.Scrambled().size(), 1U);
    const TScrambledWords& column = control.Scrambled().front();
    EXPECT_EQ(column.Bounds().Left, 122);

    Arrange(column, {"trois", "deux", "un"});
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{3, 1}));
    Drag(column.TileRect(0).Center(), column.TileRect(2).Center());
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{3, 3}));
}

// A column without a position of its own stands 100 pixels right of the one before it, so that none covers another.
TEST_F(Ordering, ColumnsBeyondTheGivenPositionsStandApart)
{
    auto& control = Add<TScrambledTable>();
    control.SetLines({10, 200});
    control.LoadData({"\\SF", "a;b;c;d;e", "f;g;h;i;j", "\\S"});
    std::vector<int> lefts;
    for (const TScrambledWords& column : control.Scrambled())
        lefts.push_back(column.Bounds().Left);
    EXPECT_THAT(lefts, ElementsAre(12, 302, 502));
}

TEST_F(Ordering, AFinishedTableIsLockedButCanBeSolved)
{
    auto& control = Add<TScrambledTable>();
    control.LoadData({"\\SF", "a;fixed;x", "b;fixed;y", "\\S"});
    const auto& columns = control.Scrambled();
    ASSERT_EQ(columns.size(), 2U);
    control.IncludeState(ControlState::Finished);
    Drag(columns[0].TileRect(0).Center(), columns[0].TileRect(1).Center());
    EXPECT_THAT(Order(columns[0]), ElementsAre("b", "a"));

    EXPECT_TRUE(control.Solve(false));
    EXPECT_THAT(Order(columns[0]) + Order(columns[1]), ElementsAre("a", "b", "x", "y"));
}

TEST_F(Ordering, RowsAreHeardAndWordsLookedUp)
{
    auto& control = Add<TScrambledArray>();
    control.LoadData({"Listen~c", "\\S", "\\~a good_morning~b", "\\S"});
    const TRect tile = control.Scrambled().front().TileRect(0);
    Click({5, tile.Center().Y});
    Click({tile.Right - 5, tile.Center().Y}, Qt::RightButton);
    Click({5, 5}, Qt::RightButton);
    control.SetInputMode(TInputMode::Listen);
    Click(tile.Center());
    Click({5, 5});
    EXPECT_THAT(Requests(), ElementsAre("play a", "look up morning", "look up Listen", "play b", "play c"));
}

// The screen shows the player just above the place a control names, so a row heard after solving names its own.
TEST_F(Ordering, ARowHeardAfterSolvingNamesWhereItIs)
{
    auto& control = Add<TScrambledArray>();
    control.LoadData({"Listen", "\\S", "good_morning~b", "\\S"});
    control.SetInputMode(TInputMode::Listen);
    const TRect tile = control.Scrambled().front().TileRect(0);
    Click(tile.Center());
    ASSERT_THAT(Requests(), ElementsAre("play b"));
    const TPoint row = TrackPlace() - control.BoundsRect().TopLeft();
    EXPECT_EQ(row.X, 0);
    EXPECT_LE(row.Y, tile.Top);
    EXPECT_GT(row.Y, tile.Top - TScrambledWords::RowPitch);
}

// Marks stand alone, commas and colons stay with their word, a semicolon starts nothing, and any script is letters.
// A tile is as wide as its word, superscripts left out, in a column as in a row.
TEST_F(Ordering, TilesAreAsWideAsTheirWords)
{
    const TFont font("Arial", 9);
    const QString numbered = QString("W") + QChar(0xB2);
    const auto widthOf = [&](const QString& text) { return UniGetTextExtent(font, text).Width + 4; };
    for (const Qt::Orientation direction : {Qt::Horizontal, Qt::Vertical}) {
        const TScrambledWords words({"i", "Wwwwwww", numbered}, {0, 0}, direction, font);
        const std::map<QString, int> expected = {
            {"i", std::max(widthOf("i"), 10)}, {"Wwwwwww", widthOf("Wwwwwww")}, {numbered, widthOf("W")}};
        ASSERT_LT(widthOf("i"), 10);
        for (int index = 0; index < words.Count(); ++index)
            EXPECT_EQ(words.TileRect(index).Width(), expected.at(words.Word(index)))
                << words.Word(index).toStdString() << (direction == Qt::Vertical ? " in a column" : " in a row");
    }
}

TEST_F(Ordering, SentencesAreCutIntoTiles)
{
    const struct
    {
        QString line;
        QStringList tiles;
    } cases[] = {
        {"Yes, it is.", {"Yes,", "it", "is", "."}},
        {"¿Qué? ¡Sí!", {"¿", "Qué", "?", "¡", "Sí", "!"}},
        {"a:b;c :d", {"a:b", "c", "d"}},
        {"New_York is big", {"New York", "is", "big"}},
        {"~a Привет мир", {"Привет", "мир"}},
    };
    for (const auto& [line, tiles] : cases) {
        auto& control = Add<TScrambledArray>();
        control.LoadData({"\\S", line, "\\S"});
        ASSERT_EQ(control.Scrambled().size(), 1U) << line.toStdString();
        EXPECT_THAT(Order(control.Scrambled().front()), testing::UnorderedElementsAreArray(tiles))
            << line.toStdString();
    }
}

// The author is shown what does not fit, be it a word or the speaker icon behind it.
TEST_F(Ordering, ASpeakerBeyondTheEdgeIsFramed)
{
    auto& control = Add<TScrambledArray>();
    control.LoadData({"Listen\\~a"});
    TRect bounds = control.BoundsRect();
    bounds.Right = bounds.Left + control.Font().TextWidth("Listen") + 5;
    control.SetBounds(bounds);
    EXPECT_TRUE(IsFramedInRed(Shot()));
    EXPECT_THAT(OverflowReports(), ElementsAre(int(OverflowSource::Ordering)));
}

TEST_F(Ordering, AWordAfterATildeNamesTheTrackAndASectionMarkInATextLineShowsNothing)
{
    auto& control = Add<TScrambledArray>();
    control.LoadData({"Listen \\S again", "\\S", "~abc go home ~d now", "\\S"});
    const TScrambledWords& row = control.Scrambled().front();
    EXPECT_THAT(Order(row), testing::UnorderedElementsAre("go", "home", "now"));
    Click({control.Font().TextWidth("Listen  ") + 3, control.Font().LineHeight() / 2}, Qt::RightButton);
    control.SetInputMode(TInputMode::Listen);
    Click(row.TileRect(0).Center());
    EXPECT_THAT(Requests(), ElementsAre("look up again", "play a"));
}

} // namespace

// The first and the last row of the bitmap with dark ink.
std::pair<int, int> InkedRows(const TBitmap& bitmap)
{
    std::vector<int> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (GetRValue(bitmap.Pixel(x, y)) < 64) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows.empty() ? std::pair{-1, -1} : std::pair{rows.front(), rows.back()};
}

TEST_F(Ordering, ATilesWordStandsOnePixelBelowItsTop)
{
    for (const bool faceLift : {false, true}) {
        Settings().FaceLiftStyle = faceLift;
        const TFont font("Arial", 9);
        TScrambledWords row({"Hamburg"}, {0, 3}, Qt::Horizontal, font);
        TBitmap tile(200, 40), written(200, 40);
        TCanvas tileCanvas(tile), writtenCanvas(written);
        row.Paint(tileCanvas, {clBlack, LANG_ENGLISH});
        writtenCanvas.Font = font;
        writtenCanvas.TextOut(10, row.TileRect(0).Top + 1, "Hamburg");
        EXPECT_EQ(InkedRows(tile), InkedRows(written)) << (faceLift ? "face-lift" : "classic");
    }
}

// The floating picture hides what it passes over, and leaves room for the classic frame's shade.
TEST_F(Ordering, ADraggedTilesPictureIsOpaqueAndHoldsItsFrame)
{
    for (const bool faceLift : {false, true}) {
        Settings().FaceLiftStyle = faceLift;
        TScrambledWords row({"Hamburg"}, {0, 3}, Qt::Horizontal, TFont("Arial", 9));
        const TBitmap picture = row.TileBitmap(0);
        const int shade = faceLift ? 0 : 1;
        EXPECT_EQ(picture.Size(), (TSize{row.TileRect(0).Width() + shade, row.TileRect(0).Height() + shade}))
            << (faceLift ? "face-lift" : "classic");
        EXPECT_TRUE(std::ranges::all_of(picture.Pixels(), [](const TPixel& pixel) { return pixel.Alpha == 255; }))
            << (faceLift ? "face-lift" : "classic");
    }
}

// A solved row moves a closing mark left by a blank, towards the word before it, in both layouts; French keeps its
// blank before the high marks.
TEST_F(Ordering, ASolvedRowMovesItsMarksLeftByABlank)
{
    const TFont font("Arial", 13);
    const int blank = font.TextWidth(" ");
    ASSERT_GT(blank, 1);
    const auto firstInkOf = [&](const TScrambledWords& row, TLanguage language) {
        TBitmap bitmap(200, 40);
        TCanvas canvas(bitmap);
        row.Paint(canvas, {clBlack, language});
        for (int x = row.TileRect(0).Right; x < bitmap.Width(); ++x) {
            for (int y = 2; y < bitmap.Height() - 2; ++y) {
                if (GetRValue(bitmap.Pixel(x, y)) < 64)
                    return x;
            }
        }
        return -1;
    };
    for (const bool faceLift : {false, true}) {
        Settings().FaceLiftStyle = faceLift;
        for (const auto& [mark, language, shift] : {std::tuple{".", LANG_ENGLISH, blank},
                                                    {"?", LANG_ENGLISH, blank},
                                                    {".", LANG_FRENCH, blank},
                                                    {"?", LANG_FRENCH, 0},
                                                    {"!", LANG_FRENCH, 0},
                                                    {":", LANG_GERMAN, blank}}) {
            TScrambledWords row({"from", mark}, {0, 0}, Qt::Horizontal, font);
            row.Drop(1, 0); // in order, but not yet found right
            ASSERT_EQ(row.Word(0), "from");
            const int unsolved = firstInkOf(row, language);
            row.ShowWordSolution();
            EXPECT_EQ(unsolved - firstInkOf(row, language), shift)
                << mark << " in language " << int(language) << (faceLift ? " face-lift" : " classic");
        }
    }
}
