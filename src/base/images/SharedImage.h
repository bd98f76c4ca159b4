// The pictures that the image module prepares once for the current scheme and edition. Most are named like their file.
#pragma once

class TBitmap;

enum class SharedImage
{
    // Exercise controls
    ItemTentative,
    ItemConfirmed,
    Mike18,
    Mike16,
    Speaker18,
    WebLink,
    VideoLink,
    Key,

    // Voice-command panel: classic, then face-lift
    VocaroRecOn,
    VocaroRecOff,
    VocaroRecOn2,
    VocaroRecOff2,
    VocaroRecDisabled2,
    VocaroRecCross,

    // Word cards, viewers and notes
    Lock16,
    Eye,
    EyeLid,
    Gender,
    American,
    British,
    AudioFemale,
    AudioMale,
    Word16,
    Word16Old,
    ErrorGlyph,
    EditButton,
    BigPlus,
    BigMinus,
    Bookmark16,

    // Face-lift navigation bar
    GradientActive,
    GradientHover,
    GradientPressed,
    SingleFrameActive,
    SingleFramePressed,
    LeftFrameActive,
    LeftFramePressed,
    CenterFrameActive,
    CenterFramePressed,
    RightFrameActive,
    RightFramePressed,
    OptionIcon,
    OptionFrame,
    GlyphArrowGreen,
    GlyphArrowRed,
    GlyphLeftArrow,
    GlyphNext,
    GlyphPrev,
    GlyphRewind,
    GlyphRightArrow,
    GlyphStop,
    GlyphHome,
    GlyphMinimize,
    GlyphMaximize,
    GlyphShowText,
    GlyphHideText,
    GlyphTimer,
    Info16,

    // Classic navigation bar and the dialogue bubble
    SagiGlyphBack,
    SagiGlyphBackward,
    SagiGlyphForward,
    SagiGlyphHelp,
    SagiGlyphLevelUp,
    SagiGlyphNext,
    SagiGlyphPlay,
    SagiGlyphRewind,
    SagiGlyphStop,
    SagiGlyphTimer,
    SagiGlyphFail,
    SagiGlyphSucceed,
    SagiGlyphTop,
    SagiGlyphExit,
    SagiGlyphMinimize,
    SagiGlyphShowText,
    SagiGlyphHideText,
    DetailButtonUp,
    DetailButtonDown,

    // Players, the speed slider and the calibration
    AudioPlay3,
    AudioPause3,
    MediaDiamond,
    SliderGroove,
    SliderThumb,
    SmoothSliderThumb,
    MixerSpeaker,
    MixerMicro,
    DisabledMedium,
    HelpIcon16,
    VolumeGradientVert,

    // Plan
    TreeCollapsed,
    TreeExpanded,
    HeaderInsertRight,

    // Dots and small buttons
    GrayDot,
    GreenDot,
    YellowDot,
    RedDot,
    Resize,
    Stop16,
    KeyedLock16,
    Write16,
    PlayButton,
    WriteButton,
    ImageSmall,
    ImageBig,

    // Made by LoadImageLists
    BlankScoreDot,
    MutedScoreDot,
    RedScoreDot,

    // Made by LoadLogoImages
    LogoStrip,
    LogoBackground,
    LogoCaption,
    LogoSquare,

    Count
};

enum class RatingImage
{
    Hollow,
    Green,
    Yellow,
    Red,
    Count
};

// Each is an empty bitmap until the image module has loaded it.
const TBitmap& SharedBitmap(SharedImage image);
// Whether it is to be drawn with TCanvas::DrawPremultiplied rather than TCanvas::Draw.
bool IsPremultiplied(SharedImage image);
// The large and the small form of a rating, both premultiplied.
const TBitmap& PronTrainBitmap(RatingImage rating);
const TBitmap& ScoreDotBitmap(RatingImage rating);
