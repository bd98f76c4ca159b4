// The information dialog on a desktop whose window manager gives it a title bar.

#include "frame/dialogs/InfoDialog.h"
#include "frame/layout/WindowPlacement.h"
#include "platform/gui/Application.h"
#include "platform/gui/QtConvert.h"
#include "support/common/Desktop.h"
#include "support/common/Process.h"
#include "support/common/WaitFor.h"
#include "support/smallcourse/SmallCourse.h"

#include <QScreen>

#include <optional>

#include <gtest/gtest.h>

namespace {

TRect Bounds(const QString& window)
{
    const QString info = QString::fromStdString(RunTool({"xwininfo", "-id", window}));
    const auto field = [&](const char* name) { return info.section(name, 1).section(u'\n', 0, 0).toInt(); };
    return TRect::Bounds(field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                         field("Height:"));
}

// The frame into which the window manager put the window, or nothing while the window has none.
std::optional<QString> Frame(const QWidget& window)
{
    const QString tree = QString::fromStdString(RunTool({"xwininfo", "-tree", "-id", QString::number(window.winId())}));
    const auto id = [&](const char* name) { return tree.section(name, 1).trimmed().section(u' ', 0, 0); };
    const QString parent = id("Parent window id:");
    return parent != id("Root window id:") ? std::optional(parent) : std::nullopt;
}

bool IsDecorated(const QWidget& window)
{
    const auto frame = window.isVisible() ? Frame(window) : std::nullopt;
    return frame && Bounds(*frame).Height() > window.height();
}

// As the X server has it, decoration and all.
TRect OuterBounds(const QWidget& window)
{
    return Bounds(*Frame(window));
}

// Its outer rectangle, title bar and all, lies in the middle of the screen: neither lifted by a title bar's height
// nor on the window that is open.
TEST(InfoDialog, OpensCentredOnTheScreen)
{
    const TDesktop desktop;
    int argc = 1;
    char name[] = "Player";
    char* argv[] = {name, nullptr};
    const TApplication application(argc, argv);
    const TSmallCourse course;
    QWidget opener;
    opener.setGeometry(20, 40, 300, 200);
    opener.setFixedSize(300, 200);
    opener.show();
    ASSERT_TRUE(WaitFor([&] { return IsDecorated(opener); }));
    // As the Player learns it from its main window, here one of a fixed size like the dialog.
    TakeDecoration(OuterBounds(opener), Bounds(QString::number(opener.winId())), false);

    TInfoForm form;
    form.show();
    ASSERT_TRUE(WaitFor([&] { return IsDecorated(form); }));
    const TPoint off = OuterBounds(form).Center() - FromQRect(form.screen()->availableGeometry()).Center();
    EXPECT_LE(std::abs(off.X), 1) << off.X;
    EXPECT_LE(std::abs(off.Y), 1) << off.Y;
}

} // namespace
