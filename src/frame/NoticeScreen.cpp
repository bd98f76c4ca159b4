#include "frame/NoticeScreen.h"

#include "base/graphics/TextOutput.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "plan/model/SagiPlan.h"

namespace {

// The node's caption stands a little above the middle, the notice below it.
constexpr int TextInset = 40;
constexpr int LineHeight = 30;
constexpr int NoticeDrop = 40;
constexpr int CaptionPoints = 16;
constexpr int NoticePoints = 11;

} // namespace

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
    const TRect line = TRect::Bounds(TextInset, height() / 2 - LineHeight, width() - 2 * TextInset, LineHeight);
    TCanvas& canvas = Canvas();
    canvas.Font = TFont("Arial", CaptionPoints);
    UniDrawText(canvas, TSagiPlan::GetNodeCaption(Node()), line, centered);
    canvas.Font = TFont("Arial", NoticePoints, {}, clGray);
    UniDrawText(canvas, "The Player cannot show this part of the course. Please go on to another one.",
                line.Offset(0, NoticeDrop), centered);
}
