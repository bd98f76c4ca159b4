#include "platform/gui/Printer.h"

#include "support/common/WaitFor.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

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
