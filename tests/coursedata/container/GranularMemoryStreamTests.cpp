#include "coursedata/container/GranularMemoryStream.h"
#include "platform/core/Exceptions.h"

#include <gmock/gmock.h>

TEST(GranularMemoryStream, GrowsInStepsOfAPowerOfTwoBetween4KBAnd8MB)
{
    const struct
    {
        std::int64_t requested, granularity;
    } steps[] = {
        {1, 4096}, {4096, 4096}, {4097, 8192}, {5000, 8192}, {8192, 8192}, {16 << 20, 8 << 20}, {-1, 4096},
    };
    for (const auto& [requested, granularity] : steps) {
        TGranularMemoryStream stream;
        stream.SetGranularity(requested);
        EXPECT_EQ(stream.Granularity(), granularity) << requested;
    }

    const struct
    {
        std::int64_t granularity, written, room;
    } writes[] = {{8192, 1, 8192}, {8192, 8193, 16384}, {4096, 5000, 8192}, {4096, 4096, 4096}};
    for (const auto& [granularity, written, room] : writes) {
        TGranularMemoryStream stream;
        if (granularity != TGranularMemoryStream::DefaultGranularity)
            stream.SetGranularity(granularity);
        stream.WriteBytes(std::string(written, 'x'));
        EXPECT_EQ(stream.Capacity(), room) << written;
        EXPECT_EQ(stream.Size(), written);
        EXPECT_EQ(stream.Bytes(), std::string(written, 'x'));
    }
}

TEST(GranularMemoryStream, ReservesExactlyTheSizeItHasAndFreesWhenEmpty)
{
    TGranularMemoryStream stream;
    stream.Realloc(1);
    EXPECT_EQ(stream.Capacity(), 8192);
    stream.Realloc(0);
    EXPECT_LT(stream.Capacity(), 8192);
    EXPECT_THROW(stream.Realloc(std::int64_t(1) << 62), EStreamError);
    EXPECT_EQ(stream.Size(), 0);
}
