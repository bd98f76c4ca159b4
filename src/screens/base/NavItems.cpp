#include "screens/base/NavItems.h"

#include "base/graphics/TextOutput.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/AppIF.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Format.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "screens/base/VekForms.h"
#include "widgets/SharedPictures.h"

#include <algorithm>

namespace {

using Image = SharedImage;

struct TButtonFrame
{
    Image Active;
    Image Pressed;
};

constexpr TButtonFrame SingleFrame{Image::SingleFrameActive, Image::SingleFramePressed};
constexpr TButtonFrame LeftFrame{Image::LeftFrameActive, Image::LeftFramePressed};
constexpr TButtonFrame CenterFrame{Image::CenterFrameActive, Image::CenterFramePressed};
constexpr TButtonFrame RightFrame{Image::RightFrameActive, Image::RightFramePressed};

struct TButtonLook
{
    Command ID;
    TButtonFrame Frame;
    Image Glyph;
};

constexpr TButtonLook ButtonLooks[] = {
    {Command::Home, LeftFrame, Image::GlyphHome},
    {Command::Previous, LeftFrame, Image::GlyphLeftArrow},
    {Command::Next, RightFrame, Image::GlyphRightArrow},
    {Command::PreviousTrack, CenterFrame, Image::GlyphPrev},
    {Command::NextTrack, RightFrame, Image::GlyphNext},
    {Command::Play, CenterFrame, Image::GlyphRightArrow},
    {Command::Stop, CenterFrame, Image::GlyphStop},
    {Command::Rewind, LeftFrame, Image::GlyphRewind},
    {Command::HideText, SingleFrame, Image::GlyphHideText},
    {Command::ShowText, SingleFrame, Image::GlyphShowText},
    {Command::ThumbnailModeOn, RightFrame, Image::GlyphMinimize},
    {Command::ThumbnailModeOff, RightFrame, Image::GlyphMaximize},
    {Command::WordNotKnown, LeftFrame, Image::GlyphArrowRed},
    {Command::WordKnown, RightFrame, Image::GlyphArrowGreen},
    {Command::RedArrow, SingleFrame, Image::GlyphArrowRed},
};

constexpr int Opaque = 255;
constexpr int DisabledOpacity = 72;
constexpr int ClockOpacity = 190;
constexpr int GroupGap = 20;

std::optional<TButtonLook> FindButtonLook(Command id)
{
    const auto row = std::ranges::find(ButtonLooks, id, &TButtonLook::ID);
    if (row == std::end(ButtonLooks))
        return std::nullopt;
    TButtonLook look = *row;
    // It has no "previous" button beside it then.
    if (id == Command::Next && Settings().ReducedNavBar)
        look.Frame = SingleFrame;
    return look;
}

QString CourseText(Command id)
{
    return GetAppControlList().GetText(id, ProjectInterface().GetCourseLanguage());
}

// The language in which the screens show their texts: a bar built anew, as when the thumbnail view is switched, keeps
// the language of the screen that it belongs to.
QString ShownText(Command id)
{
    return GetAppControlList().GetText(id, AdjustDisplayLanguage(ProjectInterface().GetCourseLanguage()));
}

// The node's place among the siblings that the plan shows, and their number. The face-lift plan's filter shows one
// section of the course, which would otherwise be "2 | 1" from the second section on. A node that is shown though
// the plan hides it counts as one of them.
QString PositionText(const TPlanNode& node)
{
    int shownBefore = 0;
    for (const TPlanNode* sibling = node.PrevSibling(); sibling; sibling = sibling->PrevSibling())
        shownBefore += sibling->IsVisible() ? 1 : 0;
    return Format("%d | %d", shownBefore + 1, CountVisibleChildren(node.Parent()) + (node.IsVisible() ? 0 : 1));
}

FontId CaptionFont(const TNavBarItem& item)
{
    return item.ID == Command::ExamClock ? FontId::NavTimer : FontId::NavCaption;
}

void DrawButton(TCanvas& canvas, const TNavBarItem& item, const TButtonLook& look, bool hot, bool down)
{
    const int opacity = item.Enabled ? Opaque : DisabledOpacity;
    const TRect frame = CenteredImageRect(item.DisplayRect, look.Frame.Active);
    const Image gradient = down ? Image::GradientPressed : hot ? Image::GradientHover : Image::GradientActive;
    DrawSharedImage(canvas, frame.TopLeft() + TPoint{1, 1}, gradient, opacity);
    DrawSharedImage(canvas, frame.TopLeft(), down ? look.Frame.Pressed : look.Frame.Active, opacity);
    if (hot && !down)
        DrawSharedImage(canvas, frame.TopLeft(), look.Frame.Active, opacity);
    DrawSharedImage(canvas, CenteredImageRect(item.DisplayRect, look.Glyph).Offset(0, -1).TopLeft(), look.Glyph,
                    opacity);

    if (item.ID == Command::ThumbnailModeOn && FrameState().PortalPageUpdated) {
        const int halfWidth = SharedBitmap(Image::Info16).Width() / 2;
        DrawSharedImage(canvas, {item.DisplayRect.Right - halfWidth, item.DisplayRect.Top + 2}, Image::Info16);
    }
}

void DrawOptionsButton(TCanvas& canvas, const TNavBarItem& item, bool hot)
{
    const TPoint frame = CenteredImageRect(item.DisplayRect, Image::OptionFrame).TopLeft();
    DrawSharedImage(canvas, frame + TPoint{6, 4}, Image::OptionIcon);
    if (hot)
        DrawSharedImage(canvas, frame, Image::OptionFrame);
}

void DrawCaptionText(TCanvas& canvas, const TNavBarItem& item, const TRect& place, bool hot)
{
    canvas.Font = GetFont(CaptionFont(item));
    if (hot && item.Enabled)
        canvas.Font.Color = GetFontDef(CaptionFont(item)).Color3;
    UniDrawText(canvas, item.Caption, place.Offset(0, item.ID == Command::ExamClock ? 1 : 0),
                {TextFormat::SingleLine, TextFormat::Center, TextFormat::VCenter, TextFormat::NoClip});
}

// A command that cannot be given now fades as the buttons do; the node's position is a label, never a command.
void DrawCaption(TCanvas& canvas, const TNavBarItem& item, bool hot)
{
    const TRect& place = item.DisplayRect;
    if (item.Enabled || item.ID == Command::Position || place.IsEmpty())
        return DrawCaptionText(canvas, item, place, hot);
    TBitmap text = TBitmap::ForScreen(place.Width(), place.Height(), pf32bit);
    text.Fill(clBlack, 0);
    TCanvas textCanvas(text);
    DrawCaptionText(textCanvas, item, TRect::Bounds(0, 0, place.Width(), place.Height()), hot);
    canvas.Draw(place.Left, place.Top, text, DisabledOpacity);
}

TNavBarItem FaceLiftItem(Command id, int fixedWidth)
{
    return {
        .ID = id, .Align = naRight, .MinWidth = fixedWidth, .MaxWidth = fixedWidth, .OnDrawItem = DrawFaceLiftNavItem};
}

TNavBarItem NamePlateItem(const TBitmap& picture)
{
    TNavBarItem item = CreateStandardNavItem(picture.Width(), Command::Caption);
    item.Align = naLeft;
    item.Picture = picture;
    return item;
}

void AddUnlessReduced(TNavBar& bar, Command id)
{
    TNavBarItem item = FaceLiftButton(id);
    item.Visible = !Settings().ReducedNavBar;
    bar.AddItem(std::move(item));
}

// The dark styles give the bar's captions their own colour.
TColor ClassicLabelColor()
{
    return IsDarkStyle() ? clNone : clWhite;
}

} // namespace

void DrawFaceLiftNavItem(const TNavBarItem& item, TCanvas& canvas, bool hot, bool down)
{
    if (const auto look = FindButtonLook(item.ID)) {
        DrawButton(canvas, item, *look, hot, down);
    } else if (item.ID == Command::Options) {
        DrawOptionsButton(canvas, item, hot);
    } else if (item.ID == Command::Caption) {
        canvas.IntersectClip(item.DisplayRect);
        canvas.Draw(item.DisplayRect.Left, item.DisplayRect.Top + 1, item.Picture);
    } else if (item.ID == Command::ExamClockPicture) {
        DrawSharedImage(canvas, CenteredImageRect(item.DisplayRect, Image::GlyphTimer).TopLeft(), Image::GlyphTimer,
                        ClockOpacity);
    } else {
        DrawCaption(canvas, item, hot);
    }
}

void UpdateNavItemHint(TNavBarItem& item)
{
    item.Hint = GetAppControlList().FindEntry(item.ID) ? CourseText(item.ID) : QString();
}

TNavBarItem FaceLiftButton(Command id)
{
    const auto look = FindButtonLook(id);
    const Image frame = look ? look->Frame.Active : Image::OptionFrame;
    TNavBarItem item = FaceLiftItem(id, SharedBitmap(frame).Width());
    item.OnGetRect = [frame](const TNavBarItem& button) { return CenteredImageRect(button.DisplayRect, frame); };
    UpdateNavItemHint(item);
    return item;
}

TNavBarItem FaceLiftTextItem(Command id)
{
    return FaceLiftTextItem(id, ShownText(id));
}

TNavBarItem FaceLiftTextItem(Command id, const QString& caption)
{
    TNavBarItem item = FaceLiftItem(id, 0);
    item.Caption = caption;
    item.OnMeasureText = [](const TNavBarItem& text) {
        return UniGetTextExtent(GetFont(CaptionFont(text)), text.Caption).Width;
    };
    return item;
}

TNavBarItem CreateStandardNavItem(int width, Command id)
{
    TNavBarItem item = FaceLiftItem(id, width);
    item.Enabled = false;
    return item;
}

void AddFaceLiftStandardItems(TNavBar& bar, const TBitmap& captionBitmap, const TPlanNode* node)
{
    bar.AddItem(NamePlateItem(captionBitmap));
    bar.AddItem(CreateStandardNavItem(GroupGap));
    bar.AddItem(FaceLiftButton(Command::Next));
    AddUnlessReduced(bar, Command::Previous);
    if (node && !Settings().ReducedNavBar) {
        TNavBarItem position =
            CreateStandardNavItem(GetLayoutMetric(LayoutMetric::NavPositionWidth), Command::Position);
        position.Caption = PositionText(*node);
        bar.AddItem(std::move(position));
    }
    if (Settings().PortalMode) {
        AddUnlessReduced(bar, FrameState().ThumbnailMode ? Command::ThumbnailModeOff : Command::ThumbnailModeOn);
        AddUnlessReduced(bar, Command::Home);
        bar.AddItem(CreateStandardNavItem(GroupGap));
    }
    bar.AddItem(FaceLiftButton(Command::Options));
    bar.AddItem(CreateStandardNavItem(GetLayoutMetric(LayoutMetric::NavSmallSpacerWidth)));
    bar.AddItem(FaceLiftTextItem(Command::Help));
}

TNavBarItem ClassicGlyphItem(Command id, SharedImage glyph, TNavAlign align)
{
    TNavBarItem item{.ID = id, .Align = align, .Picture = SharedBitmap(glyph)};
    BuildDisabledNavPicture(item);
    return item;
}

TNavBarItem ClassicTextItem(Command id, TNavAlign align)
{
    return {.ID = id, .Align = align, .Caption = CourseText(id)};
}

TNavBarItem ClassicNextItem(const TPlanNode* node)
{
    TNavBarItem item = ClassicGlyphItem(Command::Next, Image::SagiGlyphNext);
    item.Enabled = TSagiPlan::GetNextVisibleNode(node) != nullptr;
    return item;
}

TNavBarItem ClassicPreviousItem(const TPlanNode* node)
{
    TNavBarItem item = ClassicGlyphItem(Command::Previous, Image::SagiGlyphBack);
    item.Enabled = TSagiPlan::GetPreviousVisibleNode(node) != nullptr;
    return item;
}

TNavBarItem ClassicPositionItem(const TPlanNode& node)
{
    return {.ID = Command::Spacer,
            .Align = naRight,
            .Caption = PositionText(node),
            .ShowSelection = false,
            .TextColor = ClassicLabelColor()};
}

TNavBarItem ClassicUpItem(const TPlanNode& parent, TUpCaption caption)
{
    TNavBarItem item = ClassicGlyphItem(Command::Up, Image::SagiGlyphLevelUp);
    item.AllowShrink = true;
    item.TextColor = ClassicLabelColor();
    if (caption == TUpCaption::Name) {
        item.Caption = parent.Proxy.Name;
    } else if (caption == TUpCaption::TitleWhenUnnamed && parent.Proxy.Name.isEmpty()) {
        item.Caption = TextpoolInterface().GetText(parent.Proxy.CaptionID, ProjectInterface().GetTranslationLanguage());
    } else {
        item.Caption = TSagiPlan::GetNodeCaption(&parent, CaptionFlag::Prefix);
        item.CaptionID = parent.Proxy.CaptionID;
    }
    return item;
}

void AddClassicNodeItems(TNavBar& bar, const TPlanNode* node, TUpCaption upCaption)
{
    bar.AddItem(ClassicNextItem(node));
    if (node)
        bar.AddItem(ClassicPositionItem(*node));
    bar.AddItem(ClassicPreviousItem(node));
    if (node && TSagiPlan::GetProxy(node->Parent()))
        bar.AddItem(ClassicUpItem(*node->Parent(), upCaption));
    bar.AddItem(ClassicGlyphItem(Command::Help, Image::SagiGlyphHelp));
}

void AddClassicPlayerItems(TNavBar& bar, const TPlanNode* node)
{
    using enum SharedImage;
    for (const auto& [command, glyph] : {std::pair{Command::Play, SagiGlyphPlay},
                                         {Command::Stop, SagiGlyphStop},
                                         {Command::Rewind, SagiGlyphRewind},
                                         {Command::PreviousTrack, SagiGlyphBackward},
                                         {Command::NextTrack, SagiGlyphForward}})
        bar.AddItem(ClassicGlyphItem(command, glyph, naLeft));

    bar.AddItem(ClassicGlyphItem(Command::Next, SagiGlyphNext));
    if (node)
        bar.AddItem(ClassicPositionItem(*node));
    bar.AddItem(ClassicGlyphItem(Command::Previous, SagiGlyphBack));
    if (node && TSagiPlan::GetProxy(node->Parent()))
        bar.AddItem(ClassicUpItem(*node->Parent()));
    if (Settings().KellithStyle)
        bar.AddItem(ClassicGlyphItem(Command::FirstNode, SagiGlyphTop));
    if (Settings().Help)
        bar.AddItem(ClassicGlyphItem(Command::Help, SagiGlyphHelp));
}

void UpdateNavBarTexts(TNavBar& bar, TLanguage language)
{
    bar.ChangeItems([language](TNavBarItem& item) {
        if (item.ID == Command::Up && item.CaptionID != 0)
            item.Caption = TextpoolInterface().GetText(item.CaptionID, language);
        else if (HasControlCaption(item.ID) && GetAppControlList().FindEntry(item.ID))
            item.Caption = GetAppControlList().GetText(item.ID, language);
    });
}
