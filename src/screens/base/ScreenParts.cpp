#include "screens/base/ScreenParts.h"

#include "base/graphics/PictureFiles.h"
#include "base/graphics/Resample.h"
#include "base/graphics/VekGraphics.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "media/tutor/VidMgr.h"
#include "platform/core/Numbers.h"
#include "platform/gui/Canvas.h"
#include "screens/base/ScreenHost.h"

#include <algorithm>

namespace {

constexpr int FaceLiftVocaroWidth = 180;
// In the three course styles with a dark band, as narrow as on their classic screens.
constexpr int CourseStyleVocaroWidth = 80;
constexpr TSize DefaultCaptionSize{120, 44};

TNavBarStyle NavBarStyle()
{
    const bool faceLift = Settings().FaceLiftStyle;
    return {.Margins = faceLift ? TRect{} : TRect{0, 2, 0, 2},
            .DefaultCaptionMargin = faceLift ? 0 : 5,
            .DefaultPictureMargin = faceLift ? 0 : 5,
            .DefaultSpacing = faceLift ? 0 : 3,
            .NormalTextColor = GetSchemeColor(SchemeColor::NavBarText),
            .DisabledTextColor = GetSchemeColor(SchemeColor::NavBarDisabledText),
            .HighlightColor = GetSchemeColor(SchemeColor::NavBarHighlight),
            .HighlightTextColor = GetSchemeColor(SchemeColor::NavBarText),
            .SeparatorColor = GetSchemeColor(SchemeColor::NavBarHighlight)};
}

} // namespace

TScreenParts::TScreenParts(IScreenHost& host, QWidget* owner)
    : NavBar(owner, NavBarStyle()), VideoDisplay(owner), VocaroPanel(owner), host_(host)
{
    NavBar.hide();
    NavBar.SetColor(GetSchemeColor(SchemeColor::NavBar));
    NavBar.SetFont({"Arial", 8, FontStyle::Bold});
    VocaroPanel.hide();
    if (Settings().FaceLiftStyle) {
        NavBar.OnDrawBackground = DrawDefaultHeaderBand;
        CaptionBitmap = LoadPictureOrPlaceholder("CAPTION.PNG", {.Size = DefaultCaptionSize}).Bitmap;
        NamePlate = CaptionBitmap;
        VocaroPanel.setFixedWidth(IsDarkStyle() ? CourseStyleVocaroWidth : FaceLiftVocaroWidth);
    }

    VideoDisplay.hide();
    VideoManager().SetVideoDisplay(&VideoDisplay);

    VocaroPanel.OnToggle = [&host] {
        if (IScreenRecognizer* recognizer = host.Recognizer())
            recognizer->SetActive(!recognizer->IsActive());
    };
    if (IScreenRecognizer* recognizer = host.Recognizer())
        recognizer->SetIndicator(&VocaroPanel);
    else
        VocaroPanel.SetInactive(true);
}

void TScreenParts::FitNamePlate(int room)
{
    const TSize full = CaptionBitmap.Size();
    room = std::max(room, 1);
    if (room >= full.Width) {
        NamePlate = CaptionBitmap;
    } else {
        // As high as before, so that the smaller picture keeps the middle of the band.
        NamePlate = TBitmap::ForScreen(room, full.Height, pf32bit);
        NamePlate.Fill(clBlack, 0);
        const int height = std::max(MulDiv(full.Height, room, full.Width), 1);
        TCanvas(NamePlate).Draw(0, (full.Height - height) / 2, Stretch(CaptionBitmap, room, height, ScreenScale()));
    }
    NavBar.ChangeItem(Command::Caption, [this](TNavBarItem& item) {
        item.Picture = NamePlate;
        item.MinWidth = item.MaxWidth = NamePlate.Width();
    });
}

TScreenParts::~TScreenParts()
{
    VideoManager().SetVideoDisplay(nullptr);
    if (IScreenRecognizer* recognizer = host_.Recognizer())
        recognizer->SetIndicator(nullptr);
}
