// Pixel sizes and fixed areas of the screens. Each has a value in the face-lift layout and one in the classic layout.
#pragma once

#include "platform/core/Geometry.h"

#include <cstdint>

enum class LayoutMetric : std::uint8_t
{
    GrammarHeadTop = 2,
    GrammarHeadBottomMargin = 3,
    PanelHeaderExtra = 4,
    CollapsedViewerExtra = 5,
    ViewerBandHeight = 6,
    GrammarMinHeaderHeight = 7,
    ViewerLabelTop = 8,
    ViewerGlyphBandTop = 9,
    ErrorGlyphTop = 10,

    SlotHeight = 11,
    CheckBoxSize = 12,
    CheckMarkSize = 13,
    LineSpacing = 15,
    GapEditLeft = 16,
    GapEditTop = 17,
    GapEditRight = 18,
    GapEditBottom = 19,

    DictionaryViewerWidth = 20,
    DictionaryViewerMaxHeight = 21,
    ErrorViewerWidth = 22,
    TitleBandHeight = 23,
    VideoSize = 24,
    StillPictureSize = 25, // also the video display in the frame
    SmallVideoSize = 26,

    RecognitionRightMargin = 27,
    RecognitionLeftMargin = 28,
    RecognitionTextBottom = 29,
    RecognitionTextLeft = 30,
    RecognitionLineHeight = 31,
    RecognitionBarScale = 32,
    RecognitionAltLineHeight = 33,
    RecognitionAltBarScale = 34,
    RecognitionMinBarHeight = 35,
    RecognitionHistoryStep = 36,
    RecognitionBarTopPercent = 38,
    RecognitionDonePercent = 40,
    RecognitionTextWidth = 41,
    RecognitionMarkupHeight = 42,

    VocaroPanelHeight = 43,
    VocaroPanelWidth = 44,
    VideoTop = 47,
    VocaroMeterHeight = 48,
    VocaroOffsetX = 49,
    VocaroOffsetY = 50,

    DialogPictureWidth = 51,
    DialogPictureHeight = 52,
    ConversationVideoWidth = 53,
    ConversationVideoHeight = 54,
    ConversationCropBottom = 55,
    ConversationCropTop = 56,
    BubbleMargin = 57,
    BubblePaddingX = 58,
    BubblePaddingY = 59,
    BubbleLift = 60,
    PlanMaxLeft = 61,
    PlanMinLeft = 62,
    BubbleTailHeight = 65,
    NavPositionWidth = 66,

    PortalWidth = 67,
    PortalHeight = 68,
    ThumbnailWidth = 69,
    ThumbnailHeight = 70,
    ThumbnailTop = 71,
    PortalGap = 72,
    PortalRightMargin = 73,
    ThumbnailGap = 74,

    FolderDescriptionLift = 75,
    FolderCaptionOffset = 76,
    FolderSuggestionIndent = 77,
    FolderSuggestionX = 78,
    FolderSuggestionY = 79,

    BubbleTailShift = 83,
    NavSpacerWidth = 84,
    NavSmallSpacerWidth = 85,
    CardLeft = 86,
    ContentLeft = 87,
    ContentTop = 88,

    CardViewerHeight = 89,
    CardEmblemTop = 90,
    CardEyeTop = 91,
    CardTop = 92,
    CardWidth = 93,
    CardGap = 94,
    CardHeaderHeight = 95,
    CardPaddingX = 96,
    CardPaddingTop = 97,
    CardRowGap = 98,
    CardPaddingBottom = 99,
    CardRowHeight = 100, // 0: from the font
    CardBottomBarHeight = 101,
    CardBulletGap = 102,
    CardBulletSize = 103,
    InstructionLeading = 104,
};

enum class LayoutArea : std::uint8_t
{
    InstructionPanel = 0,
    InstructionText = 1,
    RecognitionMargins = 2, // four margins, not a rectangle
    RecognitionPanel = 3,
};

// The place of the classic instruction panel and the size of its text.
inline constexpr TPoint LayoutOffset{82, 4};
inline constexpr TSize LayoutBoxSize{260, 58};

// The Start, Andavo and Gray editions.
bool IsCompactStyle();
// The Kellith, Brisol and Special editions.
bool IsDarkStyle();

int GetLayoutMetric(LayoutMetric id);
TRect GetLayoutRect(LayoutArea area);
