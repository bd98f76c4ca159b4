#include "base/graphics/AlphaPixels.h"
#include "base/graphics/Resample.h"
#include "base/graphics/VekGraphics.h"
#include "base/images/ImageMod.h"
#include "base/images/SchemeColoring.h"
#include "base/program/CourseSettings.h"

#include <algorithm>

namespace {

constexpr int AllAlphas = 256;
constexpr int Opaque = 255;

bool HasFaintSymbols()
{
    return Settings().StartStyle || Settings().SpecialStyle;
}

void TreatSymbol(TBitmap& bitmap)
{
    ShiftBitmapHls(bitmap, GetSchemeTint(SchemeTint::Symbol));
}

void TreatControl(TBitmap& bitmap)
{
    ShiftBitmapHls(bitmap, GetSchemeTint(SchemeTint::Control));
}

void TreatEditionControl(TBitmap& bitmap)
{
    Settings().KellithStyle ? TreatSymbol(bitmap) : TreatControl(bitmap);
}

void TreatKellithSymbol(TBitmap& bitmap)
{
    if (Settings().KellithStyle)
        TreatSymbol(bitmap);
}

void TreatKellithControl(TBitmap& bitmap)
{
    if (Settings().KellithStyle)
        TreatControl(bitmap);
}

void TreatSymbolFadingBelow(TBitmap& bitmap, int alphaLimit)
{
    TreatSymbol(bitmap);
    if (HasFaintSymbols())
        ScaleLowAlpha32(bitmap, alphaLimit, 0.5);
}

void TreatSoftSymbol(TBitmap& bitmap)
{
    TreatSymbolFadingBelow(bitmap, 192);
}

void TreatFaintSymbol(TBitmap& bitmap)
{
    TreatSymbolFadingBelow(bitmap, Opaque);
}

void TreatFlag(TBitmap& bitmap)
{
    bitmap.SetPixelFormat(pf32bit);
    TreatSymbol(bitmap);
}

void TreatTranslucent(TBitmap& bitmap)
{
    ScaleLowAlpha32(bitmap, AllAlphas, 0.9);
}

void KeyToAlpha(TBitmap& bitmap)
{
    bitmap.SetPixelFormat(pf32bit);
    SetTransparentColors32(bitmap, {clFuchsia});
}

void TreatShaded(TBitmap& bitmap)
{
    KeyToAlpha(bitmap);
    ShadeBitmapByScheme(bitmap);
}

enum Loading
{
    Plain,
    Keyed,
    Premultiplied
};

struct TSharedRow
{
    SharedImage Id;
    const char* Name;
    Loading Load;
    void (*Treat)(TBitmap&) = nullptr;
};

constexpr TSharedRow SharedRows[] = {
    {SharedImage::ItemTentative, "RESULT1.PNG", Keyed},
    {SharedImage::ItemConfirmed, "RESULT2.PNG", Keyed},
    {SharedImage::Mike18, "MIKE18.PNG", Plain, TreatControl},
    {SharedImage::Mike16, "MIKE16.PNG", Plain, TreatEditionControl},
    {SharedImage::Speaker18, "SPEAKER18.PNG", Keyed, TreatEditionControl},
    {SharedImage::WebLink, "WEBLINK.PNG", Keyed, TreatControl},
    {SharedImage::VideoLink, "VIDEOLINK.PNG", Keyed, TreatControl},
    {SharedImage::Key, "KEY.PNG", Keyed},
    {SharedImage::VocaroRecOn, "VOCARORECON.PNG", Keyed},
    {SharedImage::VocaroRecOff, "VOCARORECOFF.PNG", Keyed},
    {SharedImage::VocaroRecOn2, "VOCARORECON2.PNG", Premultiplied},
    {SharedImage::VocaroRecOff2, "VOCARORECOFF2.PNG", Premultiplied},
    {SharedImage::VocaroRecDisabled2, "VOCARORECDISABLED2.PNG", Premultiplied},
    {SharedImage::VocaroRecCross, "VOCARORECCROSS.PNG", Premultiplied},
    {SharedImage::Lock16, "LOCK16.PNG", Keyed, TreatSoftSymbol},
    {SharedImage::Eye, "EYE.PNG", Premultiplied, TreatSymbol},
    {SharedImage::EyeLid, "EYELID.PNG", Premultiplied},
    {SharedImage::Gender, "GENDER.PNG", Keyed, TreatSymbol},
    {SharedImage::American, "AMERICAN.BMP", Keyed, TreatFlag},
    {SharedImage::British, "BRITISH.BMP", Keyed, TreatFlag},
    {SharedImage::AudioFemale, "SAGIGLYPH_AUDIOFEMALE.PNG", Keyed, TreatFaintSymbol},
    {SharedImage::AudioMale, "SAGIGLYPH_AUDIOMALE.PNG", Keyed, TreatFaintSymbol},
    {SharedImage::Word16, "WORD16.PNG", Keyed, TreatTranslucent},
    {SharedImage::Word16Old, "WORD16OLD.BMP", Plain, TreatShaded},
    {SharedImage::ErrorGlyph, "ERRORGLYPH.PNG", Premultiplied},
    {SharedImage::EditButton, "EDITBUTTON.PNG", Plain},
    {SharedImage::BigPlus, "BIGPLUS.BMP", Keyed},
    {SharedImage::BigMinus, "BIGMINUS.BMP", Keyed},
    {SharedImage::Bookmark16, "BOOKMARK16.BMP", Keyed},
    {SharedImage::GradientActive, "GRADIENTACTIVE.PNG", Premultiplied},
    {SharedImage::GradientHover, "GRADIENTHOVER.PNG", Premultiplied},
    {SharedImage::GradientPressed, "GRADIENTPRESSED.PNG", Premultiplied},
    {SharedImage::SingleFrameActive, "SINGLEFRAMEACTIVE.PNG", Premultiplied},
    {SharedImage::SingleFramePressed, "SINGLEFRAMEPRESSED.PNG", Premultiplied},
    {SharedImage::LeftFrameActive, "LEFTFRAMEACTIVE.PNG", Premultiplied},
    {SharedImage::LeftFramePressed, "LEFTFRAMEPRESSED.PNG", Premultiplied},
    {SharedImage::CenterFrameActive, "CENTERFRAMEACTIVE.PNG", Premultiplied},
    {SharedImage::CenterFramePressed, "CENTERFRAMEPRESSED.PNG", Premultiplied},
    {SharedImage::RightFrameActive, "RIGHTFRAMEACTIVE.PNG", Premultiplied},
    {SharedImage::RightFramePressed, "RIGHTFRAMEPRESSED.PNG", Premultiplied},
    {SharedImage::OptionIcon, "OPTIONICON.PNG", Premultiplied},
    {SharedImage::OptionFrame, "OPTIONFRAME.PNG", Premultiplied},
    {SharedImage::GlyphArrowGreen, "GLYPHARROWGREEN.PNG", Premultiplied},
    {SharedImage::GlyphArrowRed, "GLYPHARROWRED.PNG", Premultiplied},
    {SharedImage::GlyphLeftArrow, "GLYPHLEFTARROW.PNG", Premultiplied},
    {SharedImage::GlyphNext, "GLYPHNEXT.PNG", Premultiplied},
    {SharedImage::GlyphPrev, "GLYPHPREV.PNG", Premultiplied},
    {SharedImage::GlyphRewind, "GLYPHREWIND.PNG", Premultiplied},
    {SharedImage::GlyphRightArrow, "GLYPHRIGHTARROW.PNG", Premultiplied},
    {SharedImage::GlyphStop, "GLYPHSTOP.PNG", Premultiplied},
    {SharedImage::GlyphHome, "GLYPHHOME.PNG", Premultiplied},
    {SharedImage::GlyphMinimize, "GLYPHMINIMIZE.PNG", Premultiplied},
    {SharedImage::GlyphMaximize, "GLYPHMAXIMIZE.PNG", Premultiplied},
    {SharedImage::GlyphShowText, "GLYPHSHOWTEXT.PNG", Premultiplied},
    {SharedImage::GlyphHideText, "GLYPHHIDETEXT.PNG", Premultiplied},
    {SharedImage::GlyphTimer, "GLYPHTIMER.PNG", Premultiplied},
    {SharedImage::Info16, "INFO16.PNG", Keyed},
    {SharedImage::SagiGlyphBack, "SAGIGLYPH_BACK.PNG", Plain, TreatKellithControl},
    {SharedImage::SagiGlyphBackward, "SAGIGLYPH_BACKWARD.PNG", Plain, TreatKellithControl},
    {SharedImage::SagiGlyphForward, "SAGIGLYPH_FORWARD.PNG", Plain, TreatKellithControl},
    {SharedImage::SagiGlyphHelp, "SAGIGLYPH_HELP.PNG", Plain, TreatKellithControl},
    {SharedImage::SagiGlyphLevelUp, "SAGIGLYPH_LEVELUP.PNG", Plain, TreatKellithControl},
    {SharedImage::SagiGlyphNext, "SAGIGLYPH_NEXT.PNG", Plain, TreatKellithControl},
    {SharedImage::SagiGlyphPlay, "SAGIGLYPH_PLAY.PNG", Plain, TreatKellithControl},
    {SharedImage::SagiGlyphRewind, "SAGIGLYPH_REWIND.PNG", Plain, TreatKellithControl},
    {SharedImage::SagiGlyphStop, "SAGIGLYPH_STOP.PNG", Plain, TreatKellithControl},
    {SharedImage::SagiGlyphTimer, "SAGIGLYPH_TIMER.PNG", Plain, TreatKellithControl},
    {SharedImage::SagiGlyphFail, "SAGIGLYPH_FAIL.PNG", Plain},
    {SharedImage::SagiGlyphSucceed, "SAGIGLYPH_SUCCEED.PNG", Plain},
    {SharedImage::SagiGlyphTop, "SAGIGLYPH_TOP.PNG", Plain, TreatKellithControl},
    {SharedImage::SagiGlyphExit, "SAGIGLYPH_EXIT.PNG", Plain, TreatKellithControl},
    {SharedImage::SagiGlyphMinimize, "SAGIGLYPH_MINIMIZE.PNG", Plain, TreatKellithControl},
    {SharedImage::SagiGlyphShowText, "SAGIGLYPH_SHOWTEXT.PNG", Plain, TreatKellithSymbol},
    {SharedImage::SagiGlyphHideText, "SAGIGLYPH_HIDETEXT.PNG", Plain, TreatKellithSymbol},
    {SharedImage::DetailButtonUp, "DETAILBUTTONUP.PNG", Plain},
    {SharedImage::DetailButtonDown, "DETAILBUTTONDOWN.PNG", Plain},
    {SharedImage::AudioPlay3, "AUDIOPLAY3.PNG", Premultiplied},
    {SharedImage::AudioPause3, "AUDIOPAUSE3.PNG", Premultiplied},
    {SharedImage::MediaDiamond, "MEDIADIAMOND.PNG", Keyed},
    {SharedImage::SliderGroove, "SAGISPCFOND.JPG", Keyed},
    {SharedImage::SliderThumb, "SAGISPCDIAMOND.BMP", Keyed},
    {SharedImage::SmoothSliderThumb, "SAGISPCDIAMOND.PNG", Keyed},
    {SharedImage::MixerSpeaker, "MIXERSPEAKER.PNG", Premultiplied},
    {SharedImage::MixerMicro, "MIXERMICRO.PNG", Premultiplied},
    {SharedImage::DisabledMedium, "DISABLEDMEDIUM.PNG", Premultiplied},
    {SharedImage::HelpIcon16, "HELPICON16.PNG", Keyed},
    {SharedImage::VolumeGradientVert, "VOLUMEGRADIENTVERT.JPG", Keyed},
    {SharedImage::TreeCollapsed, "TREECOLLAPSED.PNG", Premultiplied},
    {SharedImage::TreeExpanded, "TREEEXPANDED.PNG", Premultiplied},
    {SharedImage::HeaderInsertRight, "HEADERINSERTRIGHT.PNG", Premultiplied},
    {SharedImage::GrayDot, "GRAY.PNG", Keyed},
    {SharedImage::GreenDot, "GREEN.PNG", Keyed},
    {SharedImage::YellowDot, "YELLOW.PNG", Keyed},
    {SharedImage::RedDot, "RED.PNG", Keyed},
    {SharedImage::Resize, "RESIZE.BMP", Keyed},
    {SharedImage::Stop16, "STOP16.BMP", Keyed},
    {SharedImage::KeyedLock16, "LOCK16.BMP", Keyed},
    {SharedImage::Write16, "WRITE16.BMP", Keyed},
    {SharedImage::PlayButton, "PLAYBUTTON.BMP", Keyed},
    {SharedImage::WriteButton, "WRITEBUTTON.BMP", Keyed},
    {SharedImage::ImageSmall, "IMGSMALL2.BMP", Keyed},
    {SharedImage::ImageBig, "IMGBIG2.BMP", Keyed},
};

// In the order of RatingImage.
constexpr struct
{
    const char* ClassicLarge;
    const char* ClassicSmall;
    SharedImage FaceLift;
} RatingRows[] = {
    {"PRONTRAINHOLLOW.PNG", "SPDOTBLANK16.BMP", SharedImage::GrayDot},
    {"PRONTRAINGREEN.PNG", "SPDOTGREEN16.BMP", SharedImage::GreenDot},
    {"PRONTRAINYELLOW.PNG", "SPDOTYELLOW16.BMP", SharedImage::YellowDot},
    {"PRONTRAINRED.PNG", "SPDOTRED16.BMP", SharedImage::RedDot},
};

void RecolorLargeRating(TBitmap& bitmap)
{
    using enum SchemeColor;
    ReplaceBitmapColors(
        bitmap, {StoredDotFill, StoredDotRing, StoredDotEdge, StoredDotGlow},
        {GetSchemeColor(Shade3), GetSchemeColor(Shade6), GetSchemeColor(Shade9), GetSchemeColor(Shade3)});
}

} // namespace

void TImageModule::LoadLogoImages()
{
    const TBitmap& strip = Shared(SharedImage::LogoStrip) = GetBitmap("LOGOSTRIP.PNG");
    Shared(SharedImage::LogoBackground) = GetBitmap("LOGOBACKGROUND.PNG");
    Shared(SharedImage::LogoCaption) = GetBitmap("LOGOCAPTION.PNG");
    Shared(SharedImage::LogoSquare) = strip.Copy({0, 0, strip.Height(), strip.Height()});
}

void TImageModule::LoadSharedImages()
{
    for (const TSharedRow& row : SharedRows) {
        const bool kellithGroove = row.Id == SharedImage::SliderGroove && Settings().KellithStyle;
        TBitmap bitmap = GetBitmap(kellithGroove ? "SAGISPCFONDFC.JPG" : row.Name, row.Load == Keyed);
        // Tinting comes first: on premultiplied colours it would lighten the soft edge beyond its alpha.
        if (row.Treat)
            row.Treat(bitmap);
        if (row.Load == Premultiplied)
            PremultiplyAlpha32(bitmap);
        Shared(row.Id) = std::move(bitmap);
    }
    LoadRatingImages();
}

void TImageModule::LoadRatingImages()
{
    for (int rating = 0; rating < std::ssize(RatingRows); ++rating) {
        TBitmap& large = pronTrainBitmaps_[rating];
        TBitmap& small = scoreDotBitmaps_[rating];
        if (Settings().FaceLiftStyle) {
            large = Shared(RatingRows[rating].FaceLift);
            small = Stretch(large, large.Width() / 2, large.Height() / 2, large.Scale());
        } else {
            large = GetBitmap(RatingRows[rating].ClassicLarge, true);
            if (HasFaintSymbols())
                RecolorLargeRating(large);
            small = GetBitmap(RatingRows[rating].ClassicSmall);
            RecolorScoreDot(small);
            KeyToAlpha(small);
        }
        PremultiplyAlpha32(large);
        PremultiplyAlpha32(small);
    }
}

TBitmap& TImageModule::Shared(SharedImage image)
{
    return shared_.at(std::size_t(image));
}

const TBitmap& SharedBitmap(SharedImage image)
{
    return ImageModule().Shared(image);
}

bool IsPremultiplied(SharedImage image)
{
    const auto row = std::ranges::find(SharedRows, image, &TSharedRow::Id);
    return row != std::end(SharedRows) && row->Load == Premultiplied;
}

const TBitmap& PronTrainBitmap(RatingImage rating)
{
    return ImageModule().pronTrainBitmaps_.at(std::size_t(rating));
}

const TBitmap& ScoreDotBitmap(RatingImage rating)
{
    return ImageModule().scoreDotBitmaps_.at(std::size_t(rating));
}
