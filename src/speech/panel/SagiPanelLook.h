#pragma once
// The measures that the result panel's layout, its results and its painting share.

#include "base/style/LayoutMetrics.h"

#include <algorithm>

namespace sagi_panel {

inline constexpr int TextEndGap = 8;
inline constexpr int BarGap = 2;
inline constexpr int AnimationFrames = 10;

inline int Metric(LayoutMetric metric)
{
    return GetLayoutMetric(metric);
}

inline int Scaled(int percent, int barScale)
{
    return percent * barScale / 100;
}

inline int BarHeight(int percent, int barScale)
{
    return std::max(Scaled(percent, barScale), Metric(LayoutMetric::RecognitionMinBarHeight));
}

inline int InitialBarTop(int barScale)
{
    return Scaled(Metric(LayoutMetric::RecognitionBarTopPercent), barScale);
}

} // namespace sagi_panel
