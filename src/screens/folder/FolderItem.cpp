#include "screens/folder/FolderItem.h"

#include "base/graphics/AlphaBitmap.h"
#include "base/graphics/PictureFiles.h"
#include "base/graphics/Resample.h"
#include "base/graphics/VekGraphics.h"
#include "base/images/Cursors.h"
#include "base/images/ImageIndex.h"
#include "base/images/ImageMod.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Format.h"
#include "screens/base/UnitPictures.h"
#include "widgets/FixedColors.h"

namespace {

constexpr int CaptionHeight = 17;
constexpr int LabelMargin = 4;
constexpr int DeepestNumberedLevel = 2;

TRect CaptionRectBelow(const TRect& picture, int columnStep)
{
    if (IsDarkStyle())
        return TRect::Bounds(picture.Left, picture.Bottom, picture.Width(), CaptionHeight);
    return TRect::Bounds(picture.Left + GetLayoutMetric(LayoutMetric::FolderCaptionOffset), picture.Bottom + 4,
                         columnStep - 10, CaptionHeight);
}

TBitmap LoadOverlay(const QString& name, int placeholderSize)
{
    return LoadPictureOrPlaceholder(name, {.Size = {placeholderSize, placeholderSize}}).Bitmap;
}

TBitmap Fitted(const TBitmap& picture, TSize size)
{
    return picture.Size() == size ? picture : Stretch(picture, size.Width, size.Height, ScreenScale());
}

bool CourseHas(const QString& name)
{
    return !name.isEmpty() && Baggage().FileExists(name);
}

} // namespace

TFolderItem::TFolderItem(QWidget* screen, TFolderEntry entry, int position, const TRect& pictureRect, int columnStep,
                         bool grayed)
    : Entry(std::move(entry)), Hotspot(screen), CaptionLabel(screen), DescriptionLabel(screen), position_(position),
      captionRect_(CaptionRectBelow(pictureRect, columnStep))
{
    TSagiPlan::UpdateNodeCaption(Entry.Proxy, ProjectInterface().GetCourseLanguage());
    spokenCaption_ = TSagiPlan::FormatProxyCaption(Entry.Proxy, CaptionFlag::KeepSuperscripts);
    if (Entry.Proxy.Suggestion)
        captionRect_.Left += GetLayoutMetric(LayoutMetric::FolderSuggestionIndent);

    Hotspot.SetBounds(pictureRect);
    Hotspot.setEnabled(!Entry.Disabled);
    SetUpCaption(grayed);
    SetUpDescription(grayed);
    // Below the learner's note, also when the screen is rebuilt.
    for (QWidget* widget : std::initializer_list<QWidget*>{&Hotspot, &CaptionLabel, &DescriptionLabel}) {
        widget->setVisible(widget != &DescriptionLabel || Entry.Proxy.DescriptionID != 0);
        widget->setCursor(Entry.Disabled ? QCursor(Qt::ArrowCursor) : GetProgramCursor(ProgramCursor::Hand));
        widget->lower();
    }
}

TColor TFolderItem::TextColor(bool grayed, TColor normal) const
{
    // The face-lift layout's captions are paler than the scheme's disabled text as it is.
    if (Entry.Disabled && !Settings().FaceLiftStyle)
        return GetSchemeColor(SchemeColor::DisabledText);
    return Entry.Disabled || grayed ? clSilver : normal;
}

void TFolderItem::SetUpCaption(bool grayed)
{
    TFont font = GetFont(FontId::FolderCaption);
    font.Color = IsDarkStyle() ? clWhite : TextColor(grayed, font.Color);
    CaptionLabel.SetFont(font);
    CaptionLabel.HintAsTooltip = true;
    CaptionLabel.Format.Set(TextFormat::VCenter, IsDarkStyle());
    CaptionLabel.SetBounds(captionRect_.Inflated(-LabelMargin, 0));
}

void TFolderItem::SetUpDescription(bool grayed)
{
    DescriptionLabel.SetFont({"Arial", 8, {}, TextColor(grayed, clBlack)});
    DescriptionLabel.Format = TextFormat::WordBreak;
    DescriptionLabel.KeepBar = true;
    const int top = captionRect_.Bottom + LabelMargin;
    DescriptionLabel.SetBounds({captionRect_.Left + LabelMargin, top, Hotspot.BoundsRect().Right - LabelMargin, top});
}

void TFolderItem::UpdateTexts(TLanguage language)
{
    const TLanguage translation = ProjectInterface().GetTranslationLanguage();
    const bool alwaysTranslated = Settings().KellithStyle || Settings().BrisolStyle;
    TNodeProxy3& proxy = Entry.Proxy;
    TSagiPlan::UpdateNodeCaption(proxy, alwaysTranslated ? translation : language);
    TCaptionFlags flags;
    if (alwaysTranslated && Settings().FolderItemNumbering && Entry.Level <= DeepestNumberedLevel) {
        proxy.CaptionPrefix = QString::number(position_);
        flags = {CaptionFlag::Prefix, CaptionFlag::PrefixWithStop};
    }
    CaptionLabel.SetCaption(TSagiPlan::FormatProxyCaption(proxy, flags));

    if (proxy.DescriptionID != 0) {
        DescriptionLabel.SetCaption(
            TextpoolInterface().GetText(proxy.DescriptionID, translation).remove(u'¬').trimmed());
        DescriptionLabel.resize(DescriptionLabel.width(), DescriptionLabel.TextSize().Height);
    }
}

QString TFolderItem::VoiceCommand() const
{
    const QString& own = Entry.Proxy.VocaroCommand;
    if (Entry.Disabled || own == "*")
        return {};
    return own.isEmpty() ? spokenCaption_ : own;
}

void TFolderItem::Draw(TCanvas& canvas, TBitmap picture) const
{
    const TPoint place = Hotspot.BoundsRect().TopLeft() + TPoint{0, 1};
    if (Entry.Disabled && Entry.Proxy.Excluded) {
        const int intensity = std::clamp(Settings().ExcludePictAlpha, 0, TAlphaBitmap::FullIntensity);
        canvas.Draw(place.X, place.Y, picture, intensity * 255 / TAlphaBitmap::FullIntensity);
    } else {
        if (Entry.Disabled) {
            FlattenBitmapOnColor(picture, clWhite);
            GrayBitmap24(picture);
        }
        canvas.Draw(place.X, place.Y, picture);
    }
    if (Entry.Proxy.Suggestion)
        DrawSuggestionMark(canvas);
    if (IsDarkStyle())
        canvas.FillRect(captionRect_, clBlack);
}

void TFolderItem::DrawSuggestionMark(TCanvas& canvas) const
{
    const TImageList& marks = ImageModule().StateImageList;
    const int indent = GetLayoutMetric(LayoutMetric::FolderSuggestionIndent);
    const int top = captionRect_.Top + (IsDarkStyle() ? (CaptionHeight - marks.Height()) / 2 : 0);
    marks.Draw(canvas, captionRect_.Left - indent + GetLayoutMetric(LayoutMetric::FolderSuggestionX),
               top + GetLayoutMetric(LayoutMetric::FolderSuggestionY), StateImage::Suggestion);
}

TBitmap TFolderPictures::Load(const TFolderEntry& entry, TSize size)
{
    const TCourseSettings& settings = Settings();
    const bool isUnit = settings.StartStyleGroup && entry.Level == 1;
    const QString own = BuildMediaFileName(entry.Proxy.Pict, ".jpg");
    const QString numbered = BuildMediaFileName(
        NumberedPictureName(isUnit ? settings.DefaultUnitPictTemplate : settings.DefaultPictTemplate, counter_),
        ".jpg");
    const bool hasOwn = CourseHas(own);
    if (!hasOwn || !settings.AlternativeIndexing)
        ++counter_;
    return LoadPictureOrPlaceholder(!hasOwn && CourseHas(numbered) ? numbered : own,
                                    {.Size = size, .PlaceholderColor = MissingPictureColor})
        .Bitmap;
}

TBitmap TFolderPictures::Next(const TFolderEntry& entry, TSize size)
{
    TBitmap picture = Load(entry, size);
    if (picture.PixelFormat() == pf8bit)
        picture.SetPixelFormat(pf24bit);
    if (Settings().GrayStyle) {
        FlattenBitmapOnColor(picture, clWhite);
        GrayBitmap24(picture);
    }
    TCanvas canvas(picture);
    const bool marksTest = entry.Proxy.Test && !Settings().NoTestOverlay;
    if (marksTest) {
        const TBitmap overlay = LoadOverlay("IGRID_T.PNG", 40);
        canvas.Draw(picture.Width() - overlay.Width(), 0, overlay);
    }
    picture = Fitted(picture, size);
    if (!marksTest && entry.Proxy.Interactive)
        canvas.Draw(0, 0, Fitted(LoadOverlay("IPFILM.PNG", 80), size));
    return picture;
}
