// Strided sample moves against a byte-by-byte reference: every sample size, contiguous and
// interleaved steps on either side, runs shorter and longer than the four-sample steps, and
// the bytes between the destination's samples left as they were.
#include "FilterHost/SampleCopy.h"

#include <gtest/gtest.h>

#include <vector>

namespace FilterHost::Testing {
namespace {

struct Stride {
    size_t sampleBytes;
    size_t fromStep;
    size_t toStep;
};

TEST(SampleCopyTest, MovesEverySampleAndNothingBetween) {
    const Stride strides[] = {
        {1, 1, 1}, {1, 3, 3}, {1, 3, 1}, {1, 1, 4}, {1, 4, 3},  {2, 2, 2}, {2, 6, 6},
        {2, 8, 2}, {4, 4, 4}, {4, 12, 12}, {4, 16, 4}, {4, 4, 12}, {3, 3, 5}, {3, 7, 3},
    };
    for (const Stride& stride : strides) {
        for (size_t count : {0, 1, 3, 4, 5, 8, 11}) {
            SCOPED_TRACE("sample " + std::to_string(stride.sampleBytes) + ", steps " +
                         std::to_string(stride.fromStep) + " -> " + std::to_string(stride.toStep) + ", " +
                         std::to_string(count) + " samples");
            std::vector<uint8_t> from(stride.fromStep * 12 + 8);
            for (size_t i = 0; i < from.size(); ++i)
                from[i] = uint8_t(i * 37 + 11);
            std::vector<uint8_t> to(stride.toStep * 12 + 8, 0xA5);
            std::vector<uint8_t> expected = to;
            for (size_t i = 0; i < count; ++i)
                for (size_t b = 0; b < stride.sampleBytes; ++b)
                    expected[i * stride.toStep + b] = from[i * stride.fromStep + b];
            SampleCopy::Run(from.data(), stride.fromStep, to.data(), stride.toStep, count, stride.sampleBytes);
            EXPECT_EQ(to, expected);
        }
    }
}

}  // namespace
}  // namespace FilterHost::Testing
