#include "widgets/VocaroPanel.h"
#include "support/common/WaitFor.h"
#include "support/screens/ScreenStage.h"

// A command said again, with the score it had, keeps the mark that stands and with it its text: the text then goes
// when the mark goes. Only a new score marks anew and takes an accepted command's text away half a second later.
TEST(VocaroPanel, MarksOnlyANewScore)
{
    TScreenStage stage(Layout::Classic);
    TVocaroPanel panel;
    panel.show();
    panel.ShowText("Vocaro translate");
    panel.ShowConfidence(99);
    ASSERT_TRUE(WaitFor([&] { return panel.CommandText().isEmpty(); }));
    EXPECT_EQ(panel.ShownMark(), TVocaroPanel::Mark::Right);

    panel.ShowText("Vocaro translate");
    panel.ShowConfidence(99);
    ASSERT_TRUE(WaitFor([&] { return panel.CommandText().isEmpty(); }));
    EXPECT_EQ(panel.ShownMark(), TVocaroPanel::Mark::None);

    panel.ShowText("Vocaro translate");
    panel.ShowConfidence(99);
    ASSERT_TRUE(WaitFor([&] { return panel.CommandText().isEmpty(); }));
    EXPECT_EQ(panel.ShownMark(), TVocaroPanel::Mark::Right) << "the cleared panel marks the score anew";
}
