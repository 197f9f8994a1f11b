// Strided sample moves against a byte-by-byte reference: every sample size, contiguous and
// interleaved steps on either side, runs shorter and longer than the four-sample steps and
// than one or several 64-byte masked blocks (whose masks repeat after 1 to 64 blocks), samples
// that straddle two blocks, and the bytes between and after the destination's samples left as
// they were.
#include "FilterHost/Documents/SampleCopy.h"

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
        {1, 1, 1}, {1, 3, 3},   {1, 3, 1},   {1, 1, 4},   {1, 4, 3},  {2, 2, 2}, {2, 6, 6},
        {2, 8, 2}, {4, 4, 4},   {4, 12, 12}, {4, 16, 4},  {4, 4, 12}, {3, 3, 5}, {3, 7, 3},
        {1, 5, 5}, {2, 10, 10}, {1, 64, 64}, {4, 40, 40}, {2, 7, 7},  {4, 6, 6},
    };
    constexpr size_t kMaxCount = 200;
    for (const Stride& stride : strides) {
        for (size_t count : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(5), size_t(8), size_t(11), size_t(21),
                             size_t(22), size_t(64), size_t(65), kMaxCount}) {
            SCOPED_TRACE("sample " + std::to_string(stride.sampleBytes) + ", steps " + std::to_string(stride.fromStep) +
                         " -> " + std::to_string(stride.toStep) + ", " + std::to_string(count) + " samples");
            std::vector<uint8_t> from(stride.fromStep * (kMaxCount + 1) + 8);
            for (size_t i = 0; i < from.size(); ++i)
                from[i] = uint8_t(i * 37 + 11);
            std::vector<uint8_t> to(stride.toStep * (kMaxCount + 1) + 8, 0xA5);
            std::vector<uint8_t> expected = to;
            for (size_t i = 0; i < count; ++i)
                for (size_t b = 0; b < stride.sampleBytes; ++b)
                    expected[i * stride.toStep + b] = from[i * stride.fromStep + b];
            SampleCopy(stride.fromStep, stride.toStep, stride.sampleBytes).Run(from.data(), to.data(), count);
            EXPECT_EQ(to, expected);
        }
    }
}

}  // namespace
}  // namespace FilterHost::Testing
