#include "base/style/LayoutMetrics.h"

#include "base/program/CourseSettings.h"

#include <array>

namespace {

using enum LayoutMetric;

struct TMetric
{
    LayoutMetric Id{};
    int FaceLift = 0;
    int Classic = 0;
};

constexpr TMetric Rows[] = {
    {GrammarHeadTop, 10, 4},
    {GrammarHeadBottomMargin, 4, 4},
    {PanelHeaderExtra, 8, 0},
    {CollapsedViewerExtra, 4, 0},
    {ViewerBandHeight, 24, 20},
    {GrammarMinHeaderHeight, 27, 20},
    {ViewerLabelTop, 6, 4},
    {ViewerGlyphBandTop, 6, 4},
    {ErrorGlyphTop, 10, 4},
    {SlotHeight, 21, 18},
    {CheckBoxSize, 15, 13},
    {CheckMarkSize, 7, 5},
    {LineSpacing, 5, 4},
    {GapEditLeft, 2, 2},
    {GapEditTop, 0, 0},
    {GapEditRight, 5, 5},
    {GapEditBottom, 4, 2},
    {DictionaryViewerWidth, 260, 260},
    {DictionaryViewerMaxHeight, 480, 480},
    {ErrorViewerWidth, 240, 240},
    {TitleBandHeight, 800, 800},
    {VideoSize, 144, 80},
    {StillPictureSize, 144, 80},
    {SmallVideoSize, 72, 72},
    {RecognitionRightMargin, 40, 40},
    {RecognitionLeftMargin, 25, 15},
    {RecognitionTextBottom, 20, 19},
    {RecognitionTextLeft, 65, 65},
    {RecognitionLineHeight, 20, 20},
    {RecognitionBarScale, 40, 40},
    {RecognitionAltLineHeight, 16, 16},
    {RecognitionAltBarScale, 46, 32},
    {RecognitionMinBarHeight, 4, 4},
    {RecognitionHistoryStep, 14, 14},
    {RecognitionBarTopPercent, 240, 240},
    {RecognitionDonePercent, 40, 40},
    {RecognitionTextWidth, 240, 240},
    {RecognitionMarkupHeight, 2, 2},
    {VocaroPanelHeight, 16, 19},
    {VocaroPanelWidth, 168, 400},
    {VideoTop, 10, 10},
    {VocaroMeterHeight, 7, 7},
    {VocaroOffsetX, 1, 1},
    {VocaroOffsetY, -4, -4},
    {DialogPictureWidth, 716, 640},
    {DialogPictureHeight, 536, 480},
    {ConversationVideoWidth, 816, 640},
    {ConversationVideoHeight, 608, 480},
    {ConversationCropBottom, 36, 36},
    {ConversationCropTop, 38, 0},
    {BubbleMargin, 8, 8},
    {BubblePaddingX, 16, 16},
    {BubblePaddingY, 14, 14},
    {BubbleLift, 16, 0},
    {PlanMaxLeft, 20, 20},
    {PlanMinLeft, 5, 5},
    {BubbleTailHeight, 20, 20},
    {NavPositionWidth, 80, 80},
    {PortalWidth, 382, 382},
    {PortalHeight, 301, 301},
    {ThumbnailWidth, 382, 382},
    {ThumbnailHeight, 256, 256},
    {ThumbnailTop, 154, 154},
    {PortalGap, 20, 20},
    {PortalRightMargin, 20, 20},
    {ThumbnailGap, 100, 100},
    {FolderDescriptionLift, 0, 40},
    {FolderCaptionOffset, -5, 2},
    {FolderSuggestionIndent, 0, 12},
    {FolderSuggestionX, -10, 0},
    {FolderSuggestionY, 1, 0},
    {BubbleTailShift, 40, 40},
    {NavSpacerWidth, 40, 40},
    {NavSmallSpacerWidth, 20, 20},
    {CardLeft, 20, 80},
    {ContentLeft, 90, 80},
    {ContentTop, 153, 139},
    {CardViewerHeight, 22, 18},
    {CardEmblemTop, 6, 3},
    {CardEyeTop, 7, 4},
    {CardTop, 185, 185},
    {CardWidth, 400, 320},
    {CardGap, 20, 40},
    {CardHeaderHeight, 30, 20},
    {CardPaddingX, 20, 10},
    {CardPaddingTop, 10, 10},
    {CardRowGap, 20, 20},
    {CardPaddingBottom, 20, 10},
    {CardRowHeight, 0, 80},
    {CardBottomBarHeight, 100, 100},
    {CardBulletGap, 8, 10},
    {CardBulletSize, 7, 7},
    {InstructionLeading, 0, 0},

    // Reserved: no screen reads these.
    {LayoutMetric{14}, 5, 5},
    {LayoutMetric{37}, 3, 3},
    {LayoutMetric{39}, 466, 466},
    {LayoutMetric{45}, 0, 4},
    {LayoutMetric{46}, 0, 6},
    {LayoutMetric{63}, 35, 35},
    {LayoutMetric{64}, 100, 100},
    {LayoutMetric{80}, 32, 20},
    {LayoutMetric{81}, 280, 280},
    {LayoutMetric{82}, 312, 299},
    {LayoutMetric{105}, 20, 20},
};

constexpr int IdMask = 0x7F;
constexpr int KellithVTCardLeft = 60;
constexpr int FaceLiftWidth = 860;

constexpr auto MetricsById = [] {
    std::array<TMetric, IdMask + 1> table{};
    for (const TMetric& row : Rows)
        table[int(row.Id)] = row;
    return table;
}();

// In the face-lift layout the instruction and the recognition result stand beside the tutor's video.
int RightOfVideo()
{
    return GetLayoutMetric(StillPictureSize) + 32;
}

} // namespace

bool IsCompactStyle()
{
    return Settings().StartStyle || Settings().AndavoStyle || Settings().GrayStyle;
}

bool IsDarkStyle()
{
    return Settings().KellithStyle || Settings().BrisolStyle || Settings().SpecialStyle;
}

int GetLayoutMetric(LayoutMetric id)
{
    const TCourseSettings& style = Settings();
    const TMetric& metric = MetricsById[int(id) & IdMask];
    if (style.FaceLiftStyle)
        return metric.FaceLift;
    if (metric.Id == CardLeft && style.KellithStyle && style.VT)
        return KellithVTCardLeft;
    return metric.Classic;
}

TRect GetLayoutRect(LayoutArea area)
{
    const TCourseSettings& style = Settings();
    const bool banded = IsCompactStyle() || IsDarkStyle();
    switch (area) {
    case LayoutArea::InstructionPanel:
        if (style.FaceLiftStyle)
            return TRect::Bounds(RightOfVideo(), 12, 388, 86);
        return banded ? TRect::Bounds(90, 27, 320, 53) : TRect::Bounds(LayoutOffset, {400 - LayoutOffset.X - 10, 70});
    case LayoutArea::InstructionText:
        if (style.FaceLiftStyle)
            return TRect::Bounds(32, 12, 338, 64);
        return TRect::Bounds(banded ? TPoint{} : TPoint{26, 6}, LayoutBoxSize);
    case LayoutArea::RecognitionMargins:
        return {10, 0, 0, 5};
    case LayoutArea::RecognitionPanel:
        if (style.FaceLiftStyle)
            return TRect::Bounds(RightOfVideo(), 16, FaceLiftWidth - RightOfVideo(), 80);
        return TRect::Bounds(80, 19, style.ContentClientWidth - 80, 62);
    }
    return {};
}
