#include "exercises/controls/ExerciseStage.h"
#include "exercises/hotspot/Hotspot.h"

namespace {

using Hotspot = TExerciseStage;

TEST_F(Hotspot, IsInvisibleButReportsTheMouse)
{
    TNoneControl& beneath = Add<TNoneControl>();
    const QImage plain = Shot();
    auto* hotspot = new TNormalHotspot(&beneath);
    QStringList events;
    hotspot->OnMouseEnter = [&] { events << "enter"; };
    hotspot->OnClick = [&] { events << "click"; };
    hotspot->OnMouseLeave = [&] { events << "leave"; };
    hotspot->move(200, 100);
    hotspot->show();

    Move({400, 250});
    Move({250, 150});
    Click({250, 150});
    Drag({250, 150}, {400, 250});
    Move({401, 250});
    EXPECT_THAT(events, testing::ElementsAre("enter", "click", "leave"));
    EXPECT_EQ(Shot(), plain);
    hotspot->SetShowFrame(true);
    EXPECT_NE(Shot(), plain);
}

} // namespace
