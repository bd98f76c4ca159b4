#include "widgets/ToolTipTrackBar.h"

#include <QImage>
#include <QPixmapCache>

#include <gtest/gtest.h>

// The toolkit's style keeps parts of a slider's picture in a shared cache, and once drew the ticks of the first slider
// painted into an empty cache in the colour of the groove's filled part: of two bars in the same state, one looked
// different from the other.
TEST(ToolTipTrackBar, DrawsItsTicksAlikeWhateverWasPaintedBefore)
{
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        TToolTipTrackBar first, second;
        for (TToolTipTrackBar* bar : {&first, &second}) {
            bar->resize(180, 28);
            bar->setMaximum(30);
            bar->setTickInterval(5);
            bar->setEnabled(enabled);
        }
        QPixmapCache::clear();
        const QImage firstPainted = first.grab().toImage();
        EXPECT_EQ(firstPainted, second.grab().toImage());
        EXPECT_EQ(firstPainted, first.grab().toImage());
    }
}
