#include "platform/gui/Control.h"

#include <gtest/gtest.h>

namespace {

struct TMarkedControl : TCustomControl
{
    void Paint() override { Canvas().FillRect({10, 10, 20, 20}, clBlue); }
};

} // namespace

// A control far larger than a picture can be, such as one that a course lays out across 30000 pixels, keeps a picture
// of what it can of its top left; the rest shows the control's colour.
TEST(Control, PaintsWhatItsPictureHoldsWhenItIsTooLargeForOne)
{
    TMarkedControl control;
    control.SetColor(clYellow);
    control.resize(30'000, 30'000);
    ASSERT_NO_THROW(control.Repaint());

    EXPECT_EQ(control.Canvas().Pixel(15, 15), clBlue);
    EXPECT_EQ(control.Canvas().Pixel(25, 25), clYellow);
    EXPECT_EQ(control.grab({0, 0, 40, 40}).toImage().pixelColor(15, 15), Qt::blue);
    EXPECT_EQ(control.grab({29'990, 29'990, 10, 10}).toImage().pixelColor(5, 5), Qt::yellow);
}
