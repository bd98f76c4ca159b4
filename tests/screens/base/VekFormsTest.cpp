#include "base/graphics/PictureFiles.h"
#include "base/program/CourseSettings.h"
#include "base/program/LearnerOptions.h"
#include "base/program/Messages.h"
#include "base/program/RunOptions.h"
#include "base/style/ColorSchemes.h"
#include "coursedata/course/PrjIF.h"
#include "platform/gui/Application.h"
#include "screens/base/NavItems.h"
#include "screens/base/VideoDisplay.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/screens/ScreenStage.h"
#include "support/sound/SoundServer.h"

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>

namespace {

class TPlainScreen : public TVekForm
{
public:
    TPlainScreen(IScreenHost& host, QWidget* parent) : TVekForm(host, parent)
    {
        ParentID = 1;
        ID = 200;
    }

    using TVekForm::IdleTimerTick;
    using TVekForm::RunSetup;
    using TVekForm::WhileOpen;

    bool CanLeave() override { return MayLeave; }
    bool FormCloseQuery() override
    {
        if (WhileClosing)
            WhileClosing();
        return MayClose;
    }
    bool IsWaitingForInput() const override { return Waiting; }

    bool MayLeave = true;
    bool MayClose = true;
    bool Waiting = true;
    std::function<void()> WhileClosing;
};

class Screen : public testing::TestWithParam<Layout>
{
protected:
    TScreenStage stage{GetParam()};
    TPlainScreen& screen = stage.Open<TPlainScreen>();
};

INSTANTIATE_TEST_SUITE_P(BothLayouts, Screen, testing::Values(Layout::FaceLift, Layout::Classic));

} // namespace

// The start styles put the unit's picture under a band like the classic bar's, in both layouts.
TEST_P(Screen, ShowsTheStartStylesStillPictureUnderABand)
{
    Settings().StartStyleGroup = true;
    TBitmap unit(40, 30);
    unit.Fill(clRed);
    stage.Course.Patch(TContainerWriter().Add("UNIT.JPG", BitmapToBmp(unit)));
    TVideoDisplay& display = screen.GetVideoDisplay();
    display.LoadStillPicture("unit");
    const TBitmap& still = display.StillPicture();
    ASSERT_EQ(still.Size(), (TSize{80, 80}));
    for (const int x : {0, 40, 79}) {
        EXPECT_EQ(still.Pixel(x, 0), GetSchemeColor(SchemeColor::NavBar));
        EXPECT_EQ(still.Pixel(x, 17), GetSchemeColor(SchemeColor::NavBar));
        EXPECT_EQ(still.Pixel(x, 18), GetSchemeColor(SchemeColor::NavBarLine));
        EXPECT_EQ(still.Pixel(x, 19), clRed);
        EXPECT_EQ(still.Pixel(x, 79), clRed);
    }
}

TEST_P(Screen, ClosesOnceWithTheLastCodeAndNeverInsideANestedLoop)
{
    screen.CloseWithResult(ResultCode::Next);
    QEventLoop main;
    QTimer::singleShot(0, &main, [&] { main.quit(); });
    screen.CloseWithResult(ResultCode::None);
    main.exec();
    ASSERT_TRUE(stage.Screen);

    QTimer::singleShot(0, &main, [&] {
        screen.CloseWithResult(ResultCode::Next);
        screen.CloseWithResult(ResultCode::Up);
        QEventLoop messageBox;
        QTimer::singleShot(100, &messageBox, &QEventLoop::quit);
        messageBox.exec();
        EXPECT_TRUE(stage.Screen);
        main.quit();
    });
    main.exec();
    EXPECT_EQ(stage.Result(), ResultCode::Up);
    ProcessMessages();
    EXPECT_EQ(stage.Frame.ClosedCount, 1);
}

TEST_P(Screen, CanStillBeLeftAfterRefusingToClose)
{
    screen.MayLeave = false;
    screen.close();
    EXPECT_EQ(screen.ModalResult(), ResultCode::None);

    screen.MayLeave = true;
    screen.MayClose = false;
    screen.close();
    EXPECT_EQ(screen.ModalResult(), ResultCode::Close);
    ASSERT_TRUE(WaitFor([&] { return screen.ModalResult() == ResultCode::None; }));

    screen.MayClose = true;
    screen.close();
    EXPECT_EQ(stage.Result(), ResultCode::Close);
}

// Such as under a message box that the screen's own close shows: the learner's close replaces the code that the
// screen was closing with, and so ends the program.
TEST_P(Screen, TakesACloseAskedForWhileItClosesOnAnotherCode)
{
    const std::pair<const char*, std::function<void(TPlainScreen&)>> closes[] = {
        {"close box", [](TPlainScreen& screen) { screen.close(); }},
        {"close command", [](TPlainScreen& screen) { screen.HandleCommand(Command::Close); }},
    };
    for (const auto& [name, closeByLearner] : closes) {
        SCOPED_TRACE(name);
        const auto& close = closeByLearner;
        TPlainScreen& closing = stage.Open<TPlainScreen>();
        closing.WhileClosing = [&] {
            QEventLoop messageBox;
            QTimer::singleShot(0, &messageBox, [&] {
                close(closing);
                messageBox.quit();
            });
            messageBox.exec();
        };
        closing.CloseWithResult(ResultCode::Next);
        EXPECT_EQ(stage.Result(), ResultCode::Close);
    }
}

TEST_P(Screen, OffersAWayOutAfterAFailedSetUp)
{
    screen.RunSetup([] { throw Exception("Damaged exercise"); });
    EXPECT_THAT(stage.Course.Boxes.Texts, testing::Contains("Damaged exercise"));
    stage.ClickNavItem(Command::Next);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
}

TEST_P(Screen, DropsTheCallbackOfACommentThatOutlivesIt)
{
    TSoundServer server;
    LearnerOptions().TutorMode = tmAudio;
    stage.Course.Patch(TContainerWriter().Add("HELLO.WAV", WavFile(Tone(500, 1500))));
    int calls = 0;
    VideoInterface().PlayFile("HELLO.WAV", 0, 0, 0, &screen.GetVideoDisplay(),
                              screen.WhileOpen([&](MediaEnd) { ++calls; }));
    ASSERT_TRUE(GetAudioPlayer().IsPlaying());

    screen.CloseWithResult(ResultCode::Next);
    stage.Result();
    EXPECT_TRUE(WaitFor([] { return !GetAudioPlayer().IsPlaying(); }));
    EXPECT_EQ(calls, 0);
}

TEST_P(Screen, KeepsItsNoteInThePlan)
{
    TNodeProxy3& node = stage.Plan().FindNode(1, 200)->Proxy;
    node.SetBookmarkVisible(true);
    node.BookmarkText = "one\\ntwo";
    screen.InitializeForm();
    auto* memo = screen.findChild<QPlainTextEdit*>();
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->toPlainText(), "one\ntwo");
    QTest::keyClicks(memo, "zero");
    QTest::keyClick(memo, Qt::Key_Return);
    const int right = screen.width() - 2;

    screen.CloseWithResult(ResultCode::Next);
    stage.Result();
    EXPECT_EQ(node.BookmarkText, "zero\\none\\ntwo");
    EXPECT_EQ(node.BookmarkLeft + node.BookmarkWidth, right);
    EXPECT_THAT(SavedForm(stage.Plan()), testing::HasSubstr("zero"));
}

// A window too low for its screen scrolls, and its scroll bar would cover the end of the navigation bar, where the
// next command is. A window with room for the bar beside the screen keeps the whole bar.
TEST(ScreenNavBar, EndsBeforeTheScrollBarOfAWindowTooLowForTheScreen)
{
    TScreenStage stage{Layout::Classic};
    const int width = Settings().ContentClientWidth, height = Settings().ContentClientHeight;
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const struct
    {
        QSize Window;
        int BarEnd;
    } cases[] = {
        {{width, height}, width},
        {{width, height - 100}, width - bar},
        {{width + bar, height - 100}, width},
    };
    for (const auto& [window, barEnd] : cases) {
        stage.Frame.resize(window);
        const TPlainScreen& screen = stage.Open<TPlainScreen>();
        EXPECT_EQ(screen.GetNavBar().geometry().right() + 1, barEnd) << window.width() << "x" << window.height();
    }
}

// Beside a course screen on a screen 1024 pixels wide the frame leaves the name plate less room than its picture, whose
// title the tutor's picture then covered: the plate shows whole and smaller instead, also in a bar built anew.
TEST(ScreenNavBar, ShowsTheWholeNamePlateInTheRoomThatTheFrameLeavesIt)
{
    TScreenStage stage(Layout::FaceLift);
    TScreenParts& parts = stage.SharedParts();
    // White, with the end of its title red.
    constexpr int Width = 300, Height = 44;
    parts.CaptionBitmap = TBitmap(Width, Height, pf32bit);
    for (int y = 0; y < Height; ++y) {
        for (int x = Width - 30; x < Width; ++x)
            parts.CaptionBitmap.SetPixel(x, y, clRed);
    }
    TPlainScreen& screen = stage.Open<TPlainScreen>();
    screen.BuildNavBar();
    for (const int room : {152, Width, 600}) {
        parts.FitNamePlate(room);
        for (const bool rebuilt : {false, true}) {
            if (rebuilt) {
                screen.ClearNavBar();
                screen.BuildNavBar();
            }
            const TNavBarItem* plate = screen.GetNavBar().FindItemByID(Command::Caption);
            ASSERT_TRUE(plate) << room;
            const int shown = std::min(room, Width);
            EXPECT_EQ(plate->DisplayRect.Width(), shown) << room << " " << rebuilt;
            ASSERT_EQ(plate->Picture.Width(), shown) << room << " " << rebuilt;
            EXPECT_EQ(plate->Picture.Height(), Height);
            EXPECT_EQ(plate->Picture.Pixel(shown - 5, Height / 2), clRed) << room << " " << rebuilt;
            EXPECT_EQ(plate->Picture.Pixel(5, Height / 2), clWhite) << room << " " << rebuilt;
        }
    }
}

// A bar built anew, as when the thumbnail view is switched, is in the language of the screen's texts: with the
// translation shown, the help had turned into the course language while the screen went on in the other.
TEST(ScreenNavBar, KeepsTheLanguageOfTheScreensTextsWhenBuiltAnew)
{
    TScreenStage stage(Layout::FaceLift);
    TPlainScreen& screen = stage.Open<TPlainScreen>();
    const struct
    {
        bool TCourseSettings::*Setting;
        bool Translated;
        QString Help;
    } cases[] = {
        {nullptr, false, "Help"},
        {&TCourseSettings::FirstInstructionTranslated, false, "Aide"},
        {&TCourseSettings::TranslatedInterface, false, "Aide"},
        {nullptr, true, "Aide"},
    };
    for (const auto& [setting, translated, help] : cases) {
        if (setting)
            Settings().*setting = true;
        ProjectInterface().Translated = translated;
        screen.ClearNavBar();
        screen.BuildNavBar();
        const TNavBarItem* item = screen.GetNavBar().FindItemByID(Command::Help);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Caption, help) << help.toStdString() << " " << translated;
        if (setting)
            Settings().*setting = false;
    }
    ProjectInterface().Translated = false;
}

// The position and the total count only the siblings that the plan shows, such as the one section that the face-lift
// plan's filter leaves; a node shown while the plan hides it counts too. The captions are white in every scheme but
// the dark styles'.
TEST(ScreenNavBar, NumbersTheNodeAmongTheSiblingsShownAndCaptionsItInWhite)
{
    const struct
    {
        int Hidden;
        int Shown;
        QString Caption;
    } cases[] = {
        {201, 203, "2 | 2"},
        {202, 202, "2 | 3"},
        {203, 201, "1 | 2"},
    };
    for (const auto& [hidden, shown, caption] : cases) {
        TScreenStage stage(Layout::Classic, Folder(200, {}, Folder(201) + Folder(202) + Folder(203)));
        TSagiPlan& plan = stage.Plan();
        plan.SetVisible(*plan.FindNodeByID(hidden), false);
        EXPECT_EQ(ClassicPositionItem(*plan.FindNodeByID(shown)).Caption, caption) << hidden << " hidden";
    }

    TScreenStage stage(Layout::Classic, Folder(200, {}, Folder(201)));
    const TPlanNode& node = *stage.Plan().FindNodeByID(201);
    for (int scheme = 0; scheme < ColorSchemeCount; ++scheme) {
        SetColorScheme(ColorScheme(scheme));
        EXPECT_EQ(ClassicPositionItem(node).TextColor, clWhite) << scheme;
    }
    Settings().BrisolStyle = true;
    EXPECT_EQ(ClassicPositionItem(node).TextColor, clNone);
}

// The way up shows the parent's caption and follows a change of language. Only a screen that asks for it shows the
// title of a parent without a name, in the learner's language, or the parent's bare name.
TEST(ScreenNavBar, CaptionsTheWayUpAsItsScreenAsks)
{
    TScreenStage stage(Layout::Classic,
                       Folder(200, R"(CaptionID="1")", Folder(201)) + Folder(300, R"(Name="Unit one")", Folder(301)));
    const TPlanNode& unnamed = *stage.Plan().FindNodeByID(200);
    TPlanNode& named = *stage.Plan().FindNodeByID(300);
    named.Proxy.CaptionNumber = 3;
    const TLanguage course = ProjectInterface().GetCourseLanguage();
    for (const bool darkStyle : {false, true}) {
        Settings().BrisolStyle = darkStyle;
        const struct
        {
            const TPlanNode* Parent;
            TUpCaption Caption;
            QString Shown, InCourseLanguage;
        } cases[] = {
            {&unnamed, TUpCaption::NodeCaption, "Sujet", "Topic"},
            {&unnamed, TUpCaption::TitleWhenUnnamed, "Sujet", "Sujet"},
            {&named, TUpCaption::TitleWhenUnnamed, "3 - Unit one", "3 - Unit one"},
            {&named, TUpCaption::Name, "Unit one", "Unit one"},
        };
        for (const auto& [parent, caption, shown, inCourseLanguage] : cases) {
            SCOPED_TRACE(testing::Message() << parent->Proxy.ID << " as " << int(caption) << ", dark " << darkStyle);
            TNavBar bar;
            bar.AddItem(ClassicUpItem(*parent, caption));
            EXPECT_EQ(bar.FindItemByID(Command::Up)->Caption, shown);
            UpdateNavBarTexts(bar, course);
            EXPECT_EQ(bar.FindItemByID(Command::Up)->Caption, inCourseLanguage);
        }
        TNavBar bar;
        AddClassicNodeItems(bar, stage.Plan().FindNodeByID(201));
        UpdateNavBarTexts(bar, course);
        EXPECT_EQ(bar.FindItemByID(Command::Up)->Caption, "Topic") << "dark " << darkStyle;
    }
}

TEST(ScreenLinks, GoWhereTheirSchemeSays)
{
    TScreenStage stage(Layout::Classic);
    TVekForm& screen = stage.Open<TPlainScreen>();
    const TTempFolder disk;
    RunOptions().CourseExecutable = disk.Write("course/Start.exe", "");
    const QString course = disk.Path("course");
    for (const QString& link :
         {QString("HTTP://a/b"), QString("help://a//b"), QString("file://.\\docs\\a.HTM"), QString("file://b.pdf"),
          "file://" + course + "/c.pdf", QString("file:///c.pdf"), QString("file://..\\d.pdf"),
          QString("menu://calibrate"), QString("menu://Exit"), QString("https://a")})
        SendMessage(&screen, AppMessage::LinkCommand, {}, link);

    EXPECT_EQ(stage.Calls,
              QStringList({"url HTTP://a/b?user", "help a//b", "url " + course + "/docs/a.HTM",
                           "document " + course + "/b.pdf", "document " + course + "/c.pdf", "calibration"}));
    EXPECT_EQ(stage.Course.Boxes.Texts,
              QStringList({"/c.pdf cannot be opened!", "..\\d.pdf cannot be opened!", "Unknown menu command (Exit)!",
                           "Cannot execute command (https://a)!"}));
}

TEST(ScreenTime, LeavesOutIdleTime)
{
    TManualClock clock;
    TScreenStage stage(Layout::Classic);
    auto& screen = stage.Open<TPlainScreen>();
    screen.IdleTimerTick();
    EXPECT_EQ(screen.GetElapsedSeconds(), 0);
    clock.Advance(TVekForm::IdleIntervalMs + 7'900);
    screen.Waiting = false;
    screen.IdleTimerTick();
    EXPECT_EQ(screen.GetElapsedSeconds(), 7);
}

// Where no microphone was found, the panel's crossed-out microphone says why speaking does nothing.
TEST(ScreenParts, ShowTheVoiceCommandPanelAlsoWithoutARecognizer)
{
    for (const bool hasRecognizer : {true, false}) {
        TScreenStage stage(Layout::Classic);
        stage.HasRecognizer = hasRecognizer;
        TVekForm& screen = stage.Open<TPlainScreen>();
        screen.ShowVocaroPanel();
        EXPECT_TRUE(screen.GetVocaroPanel().isVisibleTo(&screen)) << hasRecognizer;
    }
}

// The face-lift frame places the shared panel 168 wide, and a classic screen its own panel as wide as it likes. The
// three course styles with a dark band show it only with voice commands.
TEST(ScreenParts, GiveTheVoiceCommandPanelItsWidth)
{
    const struct
    {
        Layout Look;
        bool DarkBand, Vocaro;
        int Width;
        bool Shown;
    } cases[] = {
        {Layout::FaceLift, false, false, 180, true}, {Layout::FaceLift, true, true, 80, true},
        {Layout::FaceLift, true, false, 80, false},  {Layout::Classic, false, false, 400, true},
        {Layout::Classic, true, true, 80, true},     {Layout::Classic, true, false, 80, false},
    };
    for (const auto& [layout, darkBand, vocaro, width, shown] : cases) {
        SCOPED_TRACE(testing::Message() << (layout == Layout::FaceLift ? "face-lift" : "classic") << ", dark band "
                                        << darkBand << ", Vocaro " << vocaro);
        TScreenStage stage(layout);
        Settings().KellithStyle = darkBand;
        Settings().Vocaro = vocaro;
        TVekForm& screen = stage.Open<TPlainScreen>();
        screen.ShowVocaroPanel();
        EXPECT_EQ(screen.GetVocaroPanel().isVisibleTo(&stage.Frame), shown);
        if (layout == Layout::FaceLift) {
            // The frame makes the shared parts once the course's style is known.
            TScreenParts parts(stage, &stage.Frame);
            parts.VocaroPanel.SetBounds(TRect::Bounds(0, 149, 168, 16));
            EXPECT_EQ(parts.VocaroPanel.width(), width);
        } else {
            EXPECT_EQ(screen.GetVocaroPanel().width(), width);
        }
    }
}

TEST(ScreenKeys, SwitchRecognitionWithControl)
{
    TScreenStage stage(Layout::Classic);
    TVekForm& screen = stage.Open<TPlainScreen>();
    QTest::keyClick(&screen, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&screen, Qt::Key_Plus);
    EXPECT_FALSE(stage.Speech.Active);
    QTest::mouseDClick(&screen.GetVocaroPanel(), Qt::LeftButton);
    EXPECT_TRUE(stage.Speech.Active);
}
