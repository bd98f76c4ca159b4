#include "platform/gui/Form.h"

#include "platform/gui/MessageDialog.h"
#include "support/common/WaitFor.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

enum class Note
{
    Double = 1
};

struct TProbeForm : TForm
{
    explicit TProbeForm(std::vector<std::string>& log) : Log(log) {}

    void AfterConstruction() override { Log.push_back("made"); }
    void BeforeDestruction() override { Log.push_back("ending"); }
    void Paint() override { Log.push_back("paint"); }
    bool PreviewKey(QKeyEvent& key) override { return key.key() == Qt::Key_X; }
    void HandleMessage(TMessage& message) override
    {
        Log.push_back(std::to_string(message.Param()));
        message.Result = message.Is(Note::Double) ? 2 * message.Param() : 0;
    }

    std::vector<std::string>& Log;
};

struct Form : testing::Test
{
    std::vector<std::string> log;
    TFormPtr<TProbeForm> form = CreateForm<TProbeForm>(log);
};

TEST_F(Form, GetsSentMessagesAtOnceAndPostedOnesWhileItLives)
{
    PostMessage(form.get(), Note::Double, 1);
    EXPECT_EQ(SendMessage(form.get(), Note::Double, 21), 42);
    QApplication::processEvents();
    PostBroadcast(Note::Double, 3);
    form.reset();
    QApplication::processEvents();
    EXPECT_THAT(log, ElementsAre("made", "21", "1", "ending"));
}

TEST_F(Form, RetainsWhatIsDrawnUntilItIsInvalidated)
{
    form->Update();
    form->Canvas().SetPixel(1, 1, clRed);
    EXPECT_EQ(form->grab().toImage().pixelColor(1, 1), Qt::red);
    form->Invalidate();
    EXPECT_EQ(form->grab().toImage().pixelColor(1, 1), Qt::white);
    EXPECT_THAT(log, ElementsAre("made", "paint", "paint"));
}

TEST_F(Form, PreviewsKeysWhichAHookSeesOnce)
{
    QLineEdit edit(form.get());
    QTest::keyClicks(&edit, "axb");
    EXPECT_EQ(edit.text().toStdString(), "ab");

    int presses = 0;
    const TMessageHook hook([&](QObject&, QEvent& event) {
        presses += event.type() == QEvent::KeyPress;
        return false;
    });
    QTest::keyClick(&edit, Qt::Key_F1);
    QTest::keyClick(&edit, Qt::Key_F1);
    EXPECT_EQ(presses, 2);
}

TEST_F(Form, IsNotDestroyedUnderAMessageBox)
{
    form->WhenNotBusy([&] { form.reset(); });
    // Runs in the box's own loop, so once the box is up.
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    EXPECT_EQ(RunMessageDialog({.Text = "Leave?", .Buttons = {{MessageButton::Yes, "Ja"}, MessageButton::No}}),
              MessageButton::No);
    EXPECT_TRUE(form);
    EXPECT_TRUE(WaitFor([&] { return !form; }));
}

TEST(MessageDialog, AnswersWithTheButtonClickedAndEscapeWithTheLast)
{
    const TMessageBox box{
        .Text = "Again?",
        .Buttons = {MessageButton::Cancel, {MessageButton::TryAgain, "Try again!"}, MessageButton::Continue}};
    for (const auto& [caption, answer] : {std::pair{"Try again!", MessageButton::TryAgain},
                                          {"Continue", MessageButton::Continue},
                                          {"", MessageButton::Continue}}) {
        QTimer::singleShot(0, [caption = QString(caption)] {
            QWidget* dialog = QApplication::activeModalWidget();
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (!caption.isEmpty() && button->text() == caption)
                    return button->click();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(RunMessageDialog(box), answer) << caption;
    }
}

// The plan stays on top on a small screen. A box that another window asks for must not lie under it, since nothing
// else takes a click while the box waits.
TEST(MessageDialog, StaysAboveAWindowOfOursThatStaysOnTop)
{
    QWidget onTop(nullptr, Qt::WindowStaysOnTopHint);
    onTop.show();
    QWidget asking;
    asking.show();
    asking.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &asking; }));

    bool staysOnTop = false;
    const QWindow* owner = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        staysOnTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        owner = dialog->windowHandle()->transientParent();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    RunMessageDialog({.Text = "Saved."});
    EXPECT_TRUE(staysOnTop);
    EXPECT_EQ(owner, asking.windowHandle());
}

} // namespace
