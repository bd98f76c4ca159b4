#include "screens/base/ScreenParts.h"

#include "base/graphics/PictureFiles.h"
#include "base/graphics/VekGraphics.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "media/tutor/VidMgr.h"
#include "screens/base/ScreenHost.h"

namespace {

constexpr int FaceLiftVocaroWidth = 180;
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
        VocaroPanel.setFixedWidth(FaceLiftVocaroWidth);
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

TScreenParts::~TScreenParts()
{
    VideoManager().SetVideoDisplay(nullptr);
    if (IScreenRecognizer* recognizer = host_.Recognizer())
        recognizer->SetIndicator(nullptr);
}
