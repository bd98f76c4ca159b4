#include "base/BFMisc.h"

#include <gtest/gtest.h>

using TSamples = std::vector<std::int16_t>;

TEST(Recording, IsScaledToTheTargetAndSaturates)
{
    TSamples samples = {7000, -14000, 1};
    NormalizePcm16(samples, 28000, true);
    EXPECT_EQ(samples, (TSamples{14000, -28000, 2}));
    NormalizePcm16(samples, 56000, true);
    EXPECT_EQ(samples, (TSamples{28000, -32768, 4}));

    TSamples silence(5000);
    NormalizePcm16(silence, 28000);
    EXPECT_EQ(silence, TSamples(5000));
}

TEST(Recording, IsCentredAndFadedWithoutWrappingAround)
{
    TSamples samples(8192, 100);
    samples[1023] = 2100;
    samples[4000] = -32768;
    samples.back() = 4196;
    NormalizePcm16(samples, 32768);
    EXPECT_EQ(samples[3000], 0);
    EXPECT_EQ(samples[1023], 1000);
    EXPECT_EQ(samples[4000], -32768);
    EXPECT_EQ(samples.back(), 2);
}
