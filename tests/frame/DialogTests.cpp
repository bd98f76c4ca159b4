#include "base/program/CourseSettings.h"
#include "frame/Exchange.h"
#include "frame/dialogs/BranchSelection.h"
#include "frame/dialogs/ExternalLoginDialog.h"
#include "frame/dialogs/MsgLog.h"
#include "support/common/Printers.h"
#include "support/common/WaitFor.h"
#include "support/plan/PlanCourse.h"

#include <QClipboard>
#include <QFile>
#include <QLocalSocket>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool CanAccept(const QDialog& dialog)
{
    return std::ranges::any_of(dialog.findChildren<QPushButton*>(),
                               [](const QPushButton* button) { return button->isDefault() && button->isEnabled(); });
}

} // namespace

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
    LogMessage("third", 42, LogKind::Error);
    auto* lines = log.Form()->findChild<QListWidget*>();
    lines->item(2)->setSelected(true);
    lines->item(0)->setSelected(true);
    EXPECT_EQ(status->currentMessage(), "3 items (2 selected)");

    log.Form()->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return log.Form()->isActiveWindow(); }));
    QTest::keyClick(lines, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "17,42");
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
