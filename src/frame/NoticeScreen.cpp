#include "frame/NoticeScreen.h"

#include "base/graphics/TextOutput.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "plan/model/SagiPlan.h"

void TNoticeScreen::Setup(int parentID, int id)
{
    ParentID = parentID;
    ID = id;
    if (Settings().FaceLiftStyle)
        CreateBackground();
    ShowCourseStill();
    BuildNavBar();
}

void TNoticeScreen::PaintScreen()
{
    DrawClassicGround(Canvas(), GetSchemeColor(SchemeColor::Background));
    DrawClassicHeader(Canvas());
}

void TNoticeScreen::Paint()
{
    TVekForm::Paint();
    const TTextFormat centered{TextFormat::Center, TextFormat::SingleLine, TextFormat::EndEllipsis};
    const TRect line = TRect::Bounds(40, height() / 2 - 30, width() - 80, 30);
    TCanvas& canvas = Canvas();
    canvas.Font = TFont("Arial", 16);
    UniDrawText(canvas, TSagiPlan::GetNodeCaption(Node()), line, centered);
    canvas.Font = TFont("Arial", 11, {}, clGray);
    UniDrawText(canvas, "The Player cannot show this part of the course. Please go on to another one.",
                line.Offset(0, 40), centered);
}
