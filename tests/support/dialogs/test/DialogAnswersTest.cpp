#include "support/dialogs/DialogAnswers.h"
#include "support/common/Folders.h"
#include "support/common/Printers.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The failures that the work reports, kept from the test that runs it.
std::vector<std::string> FailuresOf(const std::function<void()>& work)
{
    testing::TestPartResultArray results;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(&results);
        work();
    }
    std::vector<std::string> failures;
    for (int i = 0; i < results.size(); ++i)
        failures.push_back(results.GetTestPartResult(i).message());
    return failures;
}

QString OpenFile(const QString& folder)
{
    return QFileDialog::getOpenFileName(nullptr, "Import", folder, "Words (*.cds)");
}

TEST(DialogAnswers, AsksAgainUntilTheAnswerIsGivenThenTakesTheNextDialog)
{
    const TTempFolder folder;
    const QString list = folder.Write("words.cds", "");
    TDialogAnswers answers;
    int looks = 0;
    answers.On<QFileDialog>([&](QFileDialog& dialog) {
        // Once the name field has the focus, the dialog's own selectFile leaves it empty: the answer types instead.
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        if (!name->hasFocus() && ++looks < 500)
            return false;
        name->setText(list);
        static_cast<QDialog&>(dialog).accept();
        return true;
    });
    EXPECT_EQ(OpenFile(folder.Path()), list);
    EXPECT_EQ(OpenFile(folder.Path()), list);
    EXPECT_EQ(answers.Answered(), 2);
}

// Each of these would otherwise wait for ever.
TEST(DialogAnswers, FailsAtOnceAndClosesWhatItCannotAnswer)
{
    const TTempFolder folder;
    const auto typeMissingFile = [&](TDialogAnswers& answers) {
        answers.On<QFileDialog>([&](QFileDialog& dialog) {
            dialog.findChild<QLineEdit*>("fileNameEdit")->setText(folder.Path("missing.cds"));
            static_cast<QDialog&>(dialog).accept();
        });
    };
    const struct
    {
        const char* what;
        std::function<void(TDialogAnswers&)> answer;
        std::function<void()> work;
        testing::Matcher<std::vector<std::string>> failures;
    } cases[] = {
        {"a box without an answer", [](TDialogAnswers&) {},
         [] { QMessageBox::warning(nullptr, "Export", "The disk is full."); },
         ElementsAre(AllOf(HasSubstr("gives no answer for"), HasSubstr("\"Export\""), HasSubstr("The disk is full.")))},
        {"an answer that does nothing", [](TDialogAnswers& answers) { answers.On<QDialog>([](QDialog&) {}); },
         [] {
             QDialog login;
             login.setWindowTitle("Login");
             login.exec();
         },
         ElementsAre(AllOf(HasSubstr("left open"), HasSubstr("\"Login\"")))},
        // The file dialog asks about the missing file in a box of its own, from within the answer.
        {"a box that the answer opens", typeMissingFile, [&] { EXPECT_EQ(OpenFile(folder.Path()), ""); },
         ElementsAre(AllOf(HasSubstr("gives no answer for"), HasSubstr("missing.cds")),
                     AllOf(HasSubstr("left open"), HasSubstr("\"Import\"")))},
    };
    for (const auto& [what, answer, work, failures] : cases) {
        SCOPED_TRACE(what);
        TDialogAnswers answers;
        answer(answers);
        EXPECT_THAT(FailuresOf(work), failures);
        EXPECT_EQ(answers.Answered(), 0);
    }
}

} // namespace
