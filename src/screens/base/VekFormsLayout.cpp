// A screen's background, and the parts that stand on every screen.
#include "base/graphics/VekGraphics.h"
#include "base/program/CourseSettings.h"
#include "base/program/Messages.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "screens/base/NavItems.h"
#include "screens/base/ScreenParts.h"
#include "screens/base/VekForms.h"
#include "widgets/ShadowViewer.h"

#include <QMenu>
#include <QStyle>

namespace {

// In the classic layout, the tutor's square and the width that it shares with the instruction.
constexpr int TutorSize = 80;
constexpr int InstructionAreaWidth = 400;

void DrawRule(TCanvas& canvas, int left, int y, SchemeColor color)
{
    canvas.FillRect({left, y, Settings().ContentClientWidth, y + 1}, GetSchemeColor(color));
}

// Also without a recognizer: then the panel's crossed-out microphone tells the learner why speaking does nothing.
bool HasVocaroPanel()
{
    return !IsDarkStyle() || Settings().Vocaro;
}

} // namespace

TScreenParts& TVekForm::Parts() const
{
    return ownParts_ ? *ownParts_ : host_.SharedParts();
}

TNavBar& TVekForm::GetNavBar() const
{
    return Parts().NavBar;
}

TVideoDisplay& TVekForm::GetVideoDisplay() const
{
    return Parts().VideoDisplay;
}

TVocaroPanel& TVekForm::GetVocaroPanel() const
{
    return Parts().VocaroPanel;
}

void TVekForm::AttachParts()
{
    TNavBar& bar = GetNavBar();
    TVideoDisplay& display = GetVideoDisplay();
    TVocaroPanel& panel = GetVocaroPanel();
    bar.OnItemClick = WhileOpen([this](const TNavBarItem& item) {
        if (item.ID != Command::None)
            HandleCommand(item.ID);
    });
    bar.OnItemMouseDown = WhileOpen([this](const TNavBarItem& item) {
        if (item.ID == Command::Options)
            ShowNavOptionsMenu(item.DisplayRect);
    });
    if (ownParts_) {
        const int videoSize = GetLayoutMetric(LayoutMetric::VideoSize);
        display.resize(videoSize, videoSize);
        AlignNavBar();
        bar.show();
        panel.SetBounds(GetVocaroPanelRect());
    }
    panel.setVisible(ownParts_ && HasVocaroPanel());
    display.SetScreen(this);
    display.show();
    display.raise();
}

void TVekForm::ShowNavOptionsMenu(const TRect& itemRect)
{
    if (QMenu* menu = host_.OptionsMenu())
        menu->popup(GetNavBar().mapToGlobal(QPoint(itemRect.Left, GetNavBar().height())));
}

void TVekForm::ShowVocaroPanel()
{
    GetVocaroPanel().setVisible(HasVocaroPanel());
}

TRect TVekForm::GetNavBarRect() const
{
    return {InstructionAreaWidth, 0, NavBarRight(), ClassicNavBarHeight};
}

int TVekForm::NavBarRight() const
{
    const TCourseSettings& settings = Settings();
    const QWidget* holder = window();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A window with room for the bar beside the screen shows the screen whole.
    const bool covers = !settings.SagiPlanDocked && holder != this && holder->height() < settings.ContentClientHeight &&
                        holder->width() < settings.ContentClientWidth + bar;
    return settings.ContentClientWidth - (covers ? bar : 0);
}

TRect TVekForm::GetVocaroPanelRect() const
{
    return TRect::Bounds(0, TutorSize + 1, IsDarkStyle() ? TutorSize : GetLayoutMetric(LayoutMetric::VocaroPanelWidth),
                         GetLayoutMetric(LayoutMetric::VocaroPanelHeight));
}

void TVekForm::AlignNavBar()
{
    if (ownParts_)
        GetNavBar().SetBounds(GetNavBarRect());
}

void TVekForm::ClearNavBar()
{
    GetNavBar().ClearItems();
}

void TVekForm::BuildNavBar()
{
    if (Settings().FaceLiftStyle)
        AddFaceLiftStandardItems(GetNavBar(), Parts().NamePlate, Node());
}

// Needs nothing of the screen, whose set-up has failed.
void TVekForm::BuildEscapeNavBar()
{
    TVekForm::ClearNavBar();
    TVekForm::BuildNavBar();
    if (ownParts_) {
        GetNavBar().AddItem(ClassicGlyphItem(Command::Next, SharedImage::SagiGlyphNext));
        GetNavBar().AddItem(ClassicGlyphItem(Command::Previous, SharedImage::SagiGlyphBack));
        GetNavBar().AddItem(ClassicGlyphItem(Command::Up, SharedImage::SagiGlyphLevelUp));
    }
}

void TVekForm::CreateBackground()
{
    const int layoutWidth = Settings().ContentClientWidth;
    const int layoutHeight = Settings().ContentClientHeight;
    Background = TBitmap::ForScreen(layoutWidth, layoutHeight);
    Background.Fill(GetBackgroundColor());
    TCanvas canvas(Background);
    canvas.GradientFill({0, 0, layoutWidth, GetLayoutMetric(LayoutMetric::TitleBandHeight)},
                        GetSchemeColor(SchemeColor::TitleBandTop), GetSchemeColor(SchemeColor::TitleBandBottom));

    TBitmap content = TBitmap::ForScreen(layoutWidth, layoutHeight - ContentPanelTop);
    content.Fill(GetBackgroundColor());
    DrawBackgroundContent(content);
    DrawRoundedPicture(canvas, 0, ContentPanelTop, content);
    Invalidate();
}

void TVekForm::DrawClassicGround(TCanvas& canvas, TColor color) const
{
    canvas.FillRect({0, 0, Settings().ContentClientWidth, Settings().ContentClientHeight}, color);
    canvas.FillRect({TutorSize, 0, Settings().ContentClientWidth, ClassicNavBarHeight},
                    GetSchemeColor(SchemeColor::NavBar));
    DrawRule(canvas, TutorSize, ClassicNavBarHeight, SchemeColor::NavBarLine);
}

void TVekForm::DrawClassicHeader(TCanvas& canvas) const
{
    if (!IsDarkStyle())
        DrawHeaderRules(canvas);
    if (Settings().StartStyleGroup || IsDarkStyle())
        DrawHeaderBand(canvas);
}

void TVekForm::DrawHeaderRules(TCanvas& canvas) const
{
    for (const int y : {TutorSize, GetVocaroPanelRect().Bottom})
        DrawFadingLine(canvas, 0, y, InstructionAreaWidth, GetSchemeColor(SchemeColor::Rule));
}

void TVekForm::DrawHeaderBand(TCanvas& canvas) const
{
    canvas.FillRect({TutorSize, ClassicNavBarHeight + 1, Settings().ContentClientWidth, TutorSize},
                    GetSchemeColor(SchemeColor::InstructionBand));
    DrawRule(canvas, 0, TutorSize, SchemeColor::Rule);
}

void TVekForm::Paint()
{
    if (Settings().FaceLiftStyle)
        PaintBackground();
    else
        PaintScreen();
}

void TVekForm::PaintBackground()
{
    Canvas().Draw(0, 0, Background);
}

void TVekForm::paintEvent(QPaintEvent* event)
{
    TForm::paintEvent(event);
    if (!std::exchange(painted_, true))
        PostMessage(this, AppMessage::ScreenPainted);
}
