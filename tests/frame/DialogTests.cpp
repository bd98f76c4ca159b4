#include "base/images/ImageMod.h"
#include "base/program/CourseSettings.h"
#include "frame/Exchange.h"
#include "frame/dialogs/BranchSelection.h"
#include "frame/dialogs/ExternalLoginDialog.h"
#include "frame/dialogs/ExternalProfile.h"
#include "frame/dialogs/MsgLog.h"
#include "frame/dialogs/ProfileOpenDialog.h"
#include "frame/profile/ZippedProfile.h"
#include "platform/core/Zip.h"
#include "support/common/Folders.h"
#include "support/common/Printers.h"
#include "support/common/WaitFor.h"
#include "support/dialogs/DialogAnswers.h"
#include "support/plan/PlanCourse.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocalSocket>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

bool CanAccept(const QDialog& dialog)
{
    return std::ranges::any_of(dialog.findChildren<QPushButton*>(),
                               [](const QPushButton* button) { return button->isDefault() && button->isEnabled(); });
}

std::string ZippedPlan(const std::string& header, const std::string& root)
{
    TZipArchive archive;
    archive.Put("SagiPlan.xml",
                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<?params " + header + "?>\r\n" + root);
    return archive.Write();
}

} // namespace

TEST(ProfileOpenDialog, OpensOnlyReadableProfilesOfTheOpenCourseAndSaysWhyAFileCannotBeRead)
{
    const TPlanCourse course;  // in "course0.bag"
    const TImageModule images; // for the tool bar
    const TTempFolder folder;
    const struct
    {
        const char* File;
        std::string Bytes;
        QString Shown;
        bool Black; // of the open course
        bool CanOpen;
    } cases[] = {
        {"Anna.zip", ZippedPlan(R"(Baggage="course0.bag" Runtime="True" UserName="Anna")", "<course ID=\"1\"/>"),
         "Anna", true, true},
        {"Broken.zip", "PK\x03\x04 cut short", "?", false, false},
        {"Bob.zip", ZippedPlan(R"(Baggage="other.bag" Runtime="True" UserName="Bob")", "<course ID=\"1\"/>"), "Bob",
         false, false},
        {"London.zip", ZippedPlan(R"(Baggage="course0.bag")", "<course ID=\"1\" NAME=\"London\"/>"), "London", true,
         true},
        {"Nameless.zip", ZippedPlan(R"(Baggage="course0.bag")", "<course ID=\"1\" NAME=\"\"/>"), "", true, false},
    };
    for (const auto& profile : cases)
        folder.Write(profile.File, profile.Bytes);

    TProfileOpenDialog dialog(folder.Path(), folder.Path());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QTreeWidget*>();
    for (const auto& [file, bytes, shown, black, canOpen] : cases) {
        const QList<QTreeWidgetItem*> items = list->findItems(file, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << file;
        EXPECT_EQ(items[0]->text(1), shown) << file;
        EXPECT_EQ(items[0]->foreground(1).color(), QColor(black ? Qt::black : Qt::lightGray)) << file;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
        EXPECT_EQ(CanAccept(dialog), canOpen) << file;
    }
    // Reported once, on selecting it, and not while it was only listed.
    ASSERT_TRUE(WaitFor([&] { return !course.Boxes.Texts.empty(); }));
    EXPECT_EQ(course.Boxes.Texts.size(), 1);
    EXPECT_TRUE(course.Boxes.Texts.value(0).startsWith("Zip archive error"))
        << course.Boxes.Texts.value(0).toStdString();
    EXPECT_TRUE(dialog.isVisible());

    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    ASSERT_TRUE(WaitFor([&] { return course.Boxes.Texts.size() == 2; }));
    EXPECT_FALSE(CanAccept(dialog));
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.FileName(), folder.Path("Anna.zip"));
    EXPECT_EQ(course.Boxes.Texts.size(), 2);
}

// The list starts with the focus on its first file, which Enter opens.
TEST(ProfileOpenDialog, OpensTheFirstProfileWithTheKeyboard)
{
    const TPlanCourse course;
    const TImageModule images;
    const TTempFolder folder;
    folder.Write("Anna.zip",
                 ZippedPlan(R"(Baggage="course0.bag" Runtime="True" UserName="Anna")", "<course ID=\"1\"/>"));
    folder.Write("Bob.zip", ZippedPlan(R"(Baggage="course0.bag" Runtime="True" UserName="Bob")", "<course ID=\"1\"/>"));
    TProfileOpenDialog dialog(folder.Path(), folder.Path());
    dialog.show();
    dialog.activateWindow();
    auto* list = dialog.findChild<QTreeWidget*>();
    ASSERT_TRUE(WaitFor([&] { return list->hasFocus() && list->currentItem(); }));
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.FileName(), folder.Path("Anna.zip"));
}

TEST(LoginDialog, WantsANameAndTheSamePasswordTwice)
{
    const TPlanCourse course;
    const struct
    {
        const char *Name, *Password, *Retyped;
        bool Accepted;
    } cases[] = {
        {" Ann ", "pw", "pw", true}, {"  ", "pw", "pw", false}, {"Ann", "pw", "PW", false}, {"Ann", "", "", false}};
    for (const auto& [name, password, retyped, accepted] : cases) {
        TExternalLoginDialog dialog({}, true);
        const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
        QTest::keyClicks(edits[0], name);
        QTest::keyClicks(edits[1], password);
        QTest::keyClicks(edits[2], retyped);
        EXPECT_EQ(CanAccept(dialog), accepted) << name << '/' << password << '/' << retyped;
    }
}

// The first save of a template asks for a login and then for the file, in a dialog whose list shows a zip file's
// size, type and date in full.
TEST(ProfileSaveDialog, ProposesTheLearnersFileAndShowsItsDetailsInFull)
{
    const TPlanCourse course;
    const TTempFolder folder;
    folder.Write("London.zip", ZippedPlan(R"(Baggage="course0.bag")", "<course ID=\"1\" NAME=\"London\"/>"));
    TZippedProfile profile(folder.Path("London.zip"));
    TPlanSnapshot plan;

    QString title, proposal;
    QList<int> cut; // the detail columns narrower than their texts
    int waited = 0;
    TDialogAnswers answers;
    answers.On<TExternalLoginDialog>([](TExternalLoginDialog& login) {
        const QList<QLineEdit*> edits = login.findChildren<QLineEdit*>();
        edits[0]->setText("lena");
        edits[1]->setText("secret");
        edits[2]->setText("secret");
        login.accept();
    });
    answers.On<QFileDialog>([&](QFileDialog& files) {
        const QTreeView* list = files.findChild<QTreeView*>();
        const QAbstractItemView* view = list; // where the width of a column's texts is public
        if (list->model()->rowCount(list->rootIndex()) == 0 && ++waited < 300)
            return false;
        title = files.windowTitle();
        proposal = files.selectedFiles().value(0);
        cut.clear();
        for (int column = 1; column < 4; ++column) {
            if (list->header()->sectionSize(column) < view->sizeHintForColumn(column))
                cut << column;
        }
        if (!cut.isEmpty() && ++waited < 300)
            return false;
        files.reject();
        return true;
    });
    EXPECT_FALSE(SaveExternalProfile(profile, plan));
    EXPECT_EQ(title, "SagiPlan");
    EXPECT_EQ(proposal, folder.Path("lena@London.zip"));
    EXPECT_EQ(cut, QList<int>());
}

TEST(BranchSelection, WaitsForAChoice)
{
    const TPlanCourse course;
    Settings().BranchList = {{"Basic", 210}, {"Advanced", 220}};
    TBranchSelectionForm form;
    EXPECT_FALSE(CanAccept(form));
    form.findChildren<QRadioButton*>().last()->click();
    EXPECT_TRUE(CanAccept(form));
    EXPECT_EQ(form.ChosenBranch(), 220);
}

TEST(MessageLog, OpensWithTheFirstLineAndCopiesTheSelection)
{
    const TMessageLog log;
    EXPECT_EQ(log.Form(), nullptr);
    LogMessage("first", 17, LogKind::Warning);
    auto* status = log.Form()->findChild<QStatusBar*>();
    EXPECT_EQ(status->currentMessage(), "1 item ");

    LogMessage("second", 0, LogKind::Plain);
    LogMessage("<delta>\r\n  <node  ID=\"7\"/>\r\n</delta>\r", 42, LogKind::Error);
    auto* lines = log.Form()->findChild<QListWidget*>();
    EXPECT_EQ(lines->item(2)->text(), "<delta>   <node  ID=\"7\"/> </delta>");
    lines->item(2)->setSelected(true);
    lines->item(0)->setSelected(true);
    EXPECT_EQ(status->currentMessage(), "3 items (2 selected)");

    log.Form()->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return log.Form()->isActiveWindow(); }));
    QTest::keyClick(lines, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "17,42");
}

// Put away or cleared, the window comes back with the next line, and shows only what came after the clearing.
TEST(MessageLog, ComesBackWithTheNextLineAfterItWasClosedOrCleared)
{
    const TMessageLog log;
    LogMessage("first", 1, LogKind::Information);
    LogMessage("second", 2, LogKind::Information);
    auto* lines = log.Form()->findChild<QListWidget*>();
    auto* status = log.Form()->findChild<QStatusBar*>();
    const QList<QAction*> menu = lines->actions();
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0]->text(), "Clear");
    menu[0]->trigger();
    EXPECT_EQ(lines->count(), 0);
    EXPECT_EQ(status->currentMessage(), "0 items ");

    log.Form()->close();
    ASSERT_FALSE(log.Form()->isVisible());
    LogMessage("third", 3, LogKind::Plain);
    EXPECT_TRUE(log.Form()->isVisible());
    ASSERT_EQ(lines->count(), 1);
    EXPECT_EQ(lines->item(0)->text(), "third");
    EXPECT_TRUE(lines->item(0)->icon().isNull());
    EXPECT_EQ(status->currentMessage(), "1 item ");

    // Only Ctrl+C and Ctrl+Shift+C copy.
    lines->item(0)->setSelected(true);
    log.Form()->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return log.Form()->isActiveWindow(); }));
    QGuiApplication::clipboard()->setText("before");
    QTest::keyClick(lines, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(lines, Qt::Key_C, Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    QTest::keyClick(lines, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "third");
}

TEST(Exchange, ServesOnlyRequestsWithItsTag)
{
    int imports = 0;
    const TExchangeServer server([&] { ++imports; });
    EXPECT_FALSE(QFile::permissions(server.SocketPath()) & (QFile::WriteGroup | QFile::WriteOther));

    QLocalSocket client;
    client.connectToServer(server.SocketPath());
    client.write(QByteArray::fromHex("06003412 010050BF 060050BF"));
    ASSERT_TRUE(WaitFor([&] { return client.bytesAvailable() == 3; }));
    EXPECT_EQ(client.readAll().toHex(), "000101");
    EXPECT_EQ(imports, 1);
}
