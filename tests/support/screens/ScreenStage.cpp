#include "support/screens/ScreenStage.h"

#include "base/program/CourseSettings.h"
#include "base/program/Messages.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "coursedata/settings/CourseProperties.h"
#include "coursedata/settings/PropertyTrustees.h"
#include "support/common/WaitFor.h"

#include <QTest>

namespace {

constexpr int FaceLiftRelease = 18;
constexpr int FaceLiftBarHeight = 45;

TContainerWriter CommandTables()
{
    return TContainerWriter()
        .Add(MakeTable("_APC", "COMMANDITEMID TEXTPOOLID VOCARO$")
                 .Row({Command::Help, 2, "help"})
                 .Row({Command::Up, 3, "back"}))
        .Add(TextTable("_APP")
                 .Row({2, LANG_ENGLISH, "Help"})
                 .Row({2, LANG_FRENCH, "Aide"})
                 .Row({3, LANG_ENGLISH, "Back"})
                 .Row({3, LANG_FRENCH, "Retour"}));
}

} // namespace

TTableWriter CardDictionary()
{
    return TTableWriter("_DCT", {Column::Integer("ID").Key(), Column::SmallInt("LANGUAGE"), Column::String("WORD"),
                                 Column::SmallInt("WORDLEVEL"), Column::String("CONTENTFEATURES"),
                                 Column::SmallInt("GENDER"), Column::String("REFERENCE"), Column::Blob("SENTENCE"),
                                 Column::Blob("PRIMARYTRANSLATION_FRENCH"), Column::Blob("SECONDARYTRANSLATION_FRENCH"),
                                 Column::Blob("TRANSLATIONSENTENCE_FRENCH"), Column::String("TRANSCRIPTION")});
}

void TRecognizerLog::AddCommands(const QStringList& phrases, Command command)
{
    for (const QString& phrase : phrases)
        Phrases[phrase] = command;
}

void TScreenStage::TFrame::HandleMessage(TMessage& message)
{
    ClosedCount += message.Is(AppMessage::ScreenClosed);
}

TScreenStage::TScreenStage(Layout layout, const std::string& content)
{
    Course.Patch(CommandTables());
    TextpoolInterface().Close();
    TextpoolInterface().Open(false);
    ReadCourseProperties(*ProjectInterface().GetOptions(), {layout == Layout::FaceLift ? FaceLiftRelease : 0, {}});
    Images.ReloadImageLists();
    Images.LoadImageLists();
    TPlanCourse::Build(plan_, content);
    if (layout == Layout::FaceLift) {
        parts_.emplace(*this, &Frame);
        parts_->NavBar.resize(Settings().ContentClientWidth, FaceLiftBarHeight);
        parts_->NavBar.show();
    }
    Frame.resize(Settings().ContentClientWidth, Settings().ContentClientHeight + (parts_ ? FaceLiftBarHeight : 0));
    Frame.show();
}

TScreenStage::~TScreenStage()
{
    Screen.reset();
}

void TScreenStage::PlaceScreen()
{
    Screen->move(0, parts_ ? FaceLiftBarHeight : 0);
    Screen->FrameWindow = &Frame;
    Screen->show();
}

void TScreenStage::ClickNavItem(Command id)
{
    TNavBar& bar = Screen->GetNavBar();
    const TNavBarItem* item = bar.FindItemByID(id);
    ASSERT_TRUE(item);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, ToQPoint(item->DisplayRect.Center()));
}

ResultCode TScreenStage::Result()
{
    EXPECT_TRUE(WaitFor([this] { return !Screen; }));
    return result_;
}

void TScreenStage::HandleOnDestroy(TVekForm& screen)
{
    result_ = screen.ModalResult();
    Screen.reset();
}
