#include "platform/gui/Printer.h"

#include "support/common/Folders.h"
#include "support/common/PrintedPages.h"
#include "support/common/WaitFor.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gmock/gmock.h>

using testing::HasSubstr;

// A plan that stays on top would hide a dialog that belongs to no window.
TEST(Printer, KeepsItsDialogAboveTheWindowThatAskedForIt)
{
    QWidget asking(nullptr, Qt::WindowStaysOnTopHint);
    asking.show();
    asking.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &asking; }));

    SetPrinterOutputFile({});
    const QWindow* owner = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        owner = dialog->windowHandle()->transientParent();
        static_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_FALSE(ChoosePrinter());
    EXPECT_EQ(owner, asking.windowHandle());
}

// The PDF writer takes a failed write silently: a job on a full disk, as /dev/full is, must not pass for printed.
TEST(Printer, ReportsAJobWhosePagesItsFileDidNotTake)
{
    TTempFolder folder;
    const struct
    {
        QString File;
        int Pages;
        bool Written;
    } cases[] = {
        {folder.Path("whole.pdf"), 3, true},
        {"/dev/full", 1, false},
        {"/dev/full", 3, false},
        {folder.Path("missing/out.pdf"), 1, false},
    };
    for (const auto& [file, pages, written] : cases) {
        SCOPED_TRACE(file.toStdString() + ", pages " + std::to_string(pages));
        SetPrinterOutputFile(file);
        ASSERT_TRUE(ChoosePrinter());
        const auto job = [&] {
            BeginPrinterDocument("Job");
            for (int page = 0; page < pages; ++page) {
                if (page > 0)
                    NewPrinterPage();
                PrinterPainter().drawText(300, 300, QString("Page %1").arg(page + 1));
            }
            EndPrinterDocument();
        };
        if (written) {
            EXPECT_NO_THROW(job());
            EXPECT_EQ(TPrintedPages(file).Count(), pages);
        } else {
            EXPECT_THAT(job, testing::ThrowsMessage<EPrintJob>(HasSubstr(file.toStdString())));
        }
        // As after any failure on the way: the job ends, and the next one can start.
        AbandonPrinterDocument();
        EXPECT_FALSE(IsPrinting());
    }
    SetPrinterOutputFile({});
}
