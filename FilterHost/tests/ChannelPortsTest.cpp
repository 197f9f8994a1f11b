// The document description and the ChannelPorts suite as a plug-in sees them during a run:
// the channel lists of flat, transparent, selected and 16-bit documents, plain and scaled
// reads, writes into the output, temporary ports and refused calls.
#include "FilterHost/Suites/PixelServices.h"
#include "FilterHost/Testing/HostFixture.h"

#include <array>
#include <vector>

namespace FilterHost::Testing {
namespace {

// Takes sizes in bytes and fills the descriptor in bits, except depth, which is given in bits
// already. For example Memory(p, 9, 3, 8, 1) describes rows of 72 bits, columns of 24 bits and a
// start 8 bits in.
FilterPixelMemoryDesc Memory(void* data, int32_t rowBytes, int32_t columnBytes, int32_t depth = 8,
                             int32_t byteOffset = 0) {
    return {data, rowBytes * 8, columnBytes * 8, byteOffset * 8, depth};
}

// Flattens a linked channel list so that tests can count and index it. A null list gives an empty
// vector. The pointers still refer to the host's records; nothing is copied.
std::vector<const FilterChannelInfo*> Channels(const FilterChannelInfo* list) {
    std::vector<const FilterChannelInfo*> channels;
    for (; list; list = list->next)
        channels.push_back(list);
    return channels;
}

// Compares edge by edge. The tests write rectangles as top, left, bottom, right, with bottom and
// right exclusive, so {1, 2, 3, 5} covers rows 1 and 2 and columns 2 to 4.
bool Same(const FilterRect32& a, const FilterRect32& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Fixture that puts PixelServices on top of the host of HostFixture and hands test bodies the
// suite and the document description. A test sets doc and options first, then calls RunWithPorts,
// which builds the services at first use and runs the body as the plug-in's start stage.
class ChannelPortsTest : public HostFixture {
protected:
    using Body = std::function<void(const FilterChannelPortsSuite&, const FilterDocumentInfo&)>;

    // Runs body in the start stage with the acquired suite and the record's description.
    RunOutcome RunWithPorts(Body body) {
        // The services have to exist before the run starts, since they provide the suite and the
        // description that the lambda asks for.
        Pixels();
        return RunStart([body](FilterRecord& r) {
            const void* suite = nullptr;
            if (r.sSPBasic->acquireSuite(FILTER_CHANNEL_PORTS_SUITE, FILTER_CHANNEL_PORTS_VERSION, &suite) != 0 ||
                !r.documentInfo) {
                // ASSERT macros return without a value and cannot be used in a lambda that returns
                // a result, so the failure is recorded by hand and the body is skipped.
                ADD_FAILURE() << "no ChannelPorts suite or no document description";
                return FILTER_OK;
            }
            body(*static_cast<const FilterChannelPortsSuite*>(suite), *r.documentInfo);
            // A failed ASSERT in body returns from body alone, so the suite is still released
            // here.
            r.sSPBasic->releaseSuite(FILTER_CHANNEL_PORTS_SUITE, FILTER_CHANNEL_PORTS_VERSION);
            return FILTER_OK;
        });
    }

    // Created at the first call, with the options as they are then, so tests change options before
    // it. Later calls return the same object, and several runs in one test share it.
    PixelServices& Pixels() {
        if (!pixels_)
            pixels_ = std::make_unique<PixelServices>(Host(), options, log);
        return *pixels_;
    }

private:
    // Members of a derived class are destroyed before its base, so the services go before whatever
    // HostFixture itself holds.
    std::unique_ptr<PixelServices> pixels_;
};

TEST_F(ChannelPortsTest, AFlatDocumentIsOneBackgroundLayerWithWritableColourChannels) {
    RunWithPorts([](const FilterChannelPortsSuite&, const FilterDocumentInfo& info) {
        EXPECT_EQ(info.version, FILTER_DOCUMENT_INFO_VERSION);
        // The target list describes the layer being edited and the merged list the whole document.
        // With one layer both show the same channels, and they differ in what may be written.
        const auto target = Channels(info.targetCompositeChannels);
        const auto merged = Channels(info.mergedCompositeChannels);
        // ASSERT rather than EXPECT, because the loop below indexes both vectors up to 2.
        ASSERT_EQ(target.size(), 3u);
        ASSERT_EQ(merged.size(), 3u);
        EXPECT_EQ(info.mergedCompositeCount, 3);
        const int16_t types[] = {FILTER_CHANNEL_RED, FILTER_CHANNEL_GREEN, FILTER_CHANNEL_BLUE};
        for (size_t i = 0; i < 3; ++i) {
            for (const FilterChannelInfo* channel : {target[i], merged[i]}) {
                EXPECT_EQ(channel->version, FILTER_CHANNEL_INFO_VERSION);
                EXPECT_TRUE(Same(channel->bounds, {0, 0, 4, 6}));
                EXPECT_EQ(channel->depth, 8);
                EXPECT_EQ(channel->channelType, types[i]);
                EXPECT_TRUE(channel->shown);
                EXPECT_NE(channel->port, nullptr);
            }
            EXPECT_TRUE(target[i]->target);
            // A null writePort marks a channel as read-only. The merged channels have none, so a
            // plug-in can change the picture through the target channels alone.
            EXPECT_NE(target[i]->writePort, nullptr);
            EXPECT_FALSE(merged[i]->target);
            EXPECT_EQ(merged[i]->writePort, nullptr);
        }
        EXPECT_STREQ(target[1]->name, "Green");
        // Parts that the document does not have appear as null pointers, not as empty records, so
        // a plug-in has to test for null before it follows them.
        EXPECT_EQ(info.targetTransparency, nullptr);
        EXPECT_EQ(info.mergedTransparency, nullptr);
        EXPECT_EQ(info.selection, nullptr);
        EXPECT_EQ(info.targetLayerMask, nullptr);
        EXPECT_EQ(info.alphaChannels, nullptr);
        ASSERT_EQ(info.layerCount, 1);
        EXPECT_EQ(info.targetLayerIndex, 0);
        // The layer points at the very same list as the target, which is why the pointers are
        // compared and not the contents.
        EXPECT_EQ(info.layers[0].compositeChannels, info.targetCompositeChannels);
        EXPECT_EQ(info.layers[0].transparency, nullptr);
        EXPECT_STREQ(info.layers[0].name, "Background");
    });
}

TEST_F(ChannelPortsTest, TransparencyAndSelectionHaveChannelsOfTheirOwn) {
    // Width 6, height 4, three colour planes of 8 bits and a transparency plane, which Pattern
    // addresses as plane 3.
    doc = PatternDocument(6, 4, 3, 8, true);
    // One byte for each of the 6 x 4 pixels, row by row. The next line sets index 1 * 6 + 2 = 8,
    // which is row 1, column 2.
    doc.selection = std::vector<uint8_t>(24, 0);
    (*doc.selection)[1 * 6 + 2] = 200;
    RunWithPorts([](const FilterChannelPortsSuite& ports, const FilterDocumentInfo& info) {
        const auto transparency = Channels(info.targetTransparency);
        const auto mergedTransparency = Channels(info.mergedTransparency);
        ASSERT_EQ(transparency.size(), 1u);
        ASSERT_EQ(mergedTransparency.size(), 1u);
        EXPECT_EQ(transparency[0]->channelType, FILTER_CHANNEL_TRANSPARENCY);
        EXPECT_NE(transparency[0]->writePort, nullptr);
        EXPECT_EQ(mergedTransparency[0]->writePort, nullptr);
        // Transparency is reached through its own list and is not counted among the colour
        // channels, so there are still three.
        EXPECT_EQ(Channels(info.targetCompositeChannels).size(), 3u);
        EXPECT_EQ(info.layers[0].transparency, info.targetTransparency);
        EXPECT_STREQ(info.layers[0].name, "Layer 1");

        uint8_t alpha = 0;
        // One pixel, row 2 and column 5. Pattern takes x before y, hence Pattern(5, 2, 3) for the
        // same place.
        FilterRect32 pixel{2, 5, 3, 6};
        FilterPixelMemoryDesc one = Memory(&alpha, 1, 1);
        ASSERT_EQ(ports.readPixelsFromLevel(transparency[0]->port, 0, &pixel, &one), FILTER_OK);
        EXPECT_EQ(alpha, Pattern(5, 2, 3));

        const auto selection = Channels(info.selection);
        ASSERT_EQ(selection.size(), 1u);
        EXPECT_EQ(selection[0]->channelType, FILTER_CHANNEL_SELECTION);
        EXPECT_EQ(selection[0]->depth, 8);
        EXPECT_EQ(selection[0]->writePort, nullptr);
        std::array<uint8_t, 3> row{};
        // Row 1, columns 1 to 3, so the selected pixel in column 2 must arrive as the middle of
        // the three samples.
        FilterRect32 rect{1, 1, 2, 4};
        FilterPixelMemoryDesc memory = Memory(row.data(), 3, 1);
        ASSERT_EQ(ports.readPixelsFromLevel(selection[0]->port, 0, &rect, &memory), FILTER_OK);
        EXPECT_EQ(row, (std::array<uint8_t, 3>{0, 200, 0}));
    });
}

TEST_F(ChannelPortsTest, SixteenBitGrayIsReadAtItsDepth) {
    doc = PatternDocument(6, 4, 1, 16);
    RunWithPorts([](const FilterChannelPortsSuite& ports, const FilterDocumentInfo& info) {
        const auto target = Channels(info.targetCompositeChannels);
        ASSERT_EQ(target.size(), 1u);
        EXPECT_EQ(target[0]->channelType, FILTER_CHANNEL_GRAY);
        EXPECT_EQ(target[0]->depth, 16);
        int32_t depth = 0;
        // One level means that level 0 is the sole valid one; BadReadsAreRefusedAndTouchNothing
        // asks for level 1 and is refused.
        int32_t levels = 0;
        EXPECT_EQ(ports.getDepth(target[0]->port, &depth), FILTER_OK);
        EXPECT_EQ(ports.countLevels(target[0]->port, &levels), FILTER_OK);
        EXPECT_EQ(depth, 16);
        EXPECT_EQ(levels, 1);
        std::array<uint16_t, 2> samples{};
        // Row 3, columns 4 and 5. Two 16-bit samples take 4 bytes a row with a step of 2 bytes.
        // The 16-bit test document holds the pattern value times 100.
        FilterRect32 rect{3, 4, 4, 6};
        FilterPixelMemoryDesc memory = Memory(samples.data(), 4, 2, 16);
        ASSERT_EQ(ports.readPixelsFromLevel(target[0]->port, 0, &rect, &memory), FILTER_OK);
        EXPECT_EQ(samples[0], Pattern(4, 3, 0) * 100);
        EXPECT_EQ(samples[1], Pattern(5, 3, 0) * 100);
    });
}

TEST_F(ChannelPortsTest, AHostWithoutTheFeaturesOffersNeitherSuiteNorDescription) {
    options.without = {HostFeature::ChannelPorts};
    // RunWithPorts would record a failure when the suite is absent, which is the very result
    // wanted here, so the services are built and the run started directly.
    Pixels();
    RunStart([](FilterRecord& r) {
        const void* suite = nullptr;
        EXPECT_EQ(r.documentInfo, nullptr);
        EXPECT_EQ(r.sSPBasic->acquireSuite(FILTER_CHANNEL_PORTS_SUITE, FILTER_CHANNEL_PORTS_VERSION, &suite),
                  FILTER_ERR_SUITE_MISSING);
        // The colour space suite is switched separately, so it must still be offered when the
        // channel ports are not.
        EXPECT_EQ(r.sSPBasic->acquireSuite(FILTER_COLOR_SPACE_SUITE, FILTER_COLOR_SPACE_VERSION, &suite), FILTER_OK);
        r.sSPBasic->releaseSuite(FILTER_COLOR_SPACE_SUITE, FILTER_COLOR_SPACE_VERSION);
        return FILTER_OK;
    });
}

TEST_F(ChannelPortsTest, AHostWithoutColourSpaceStillOffersThePorts) {
    options.without = {HostFeature::ColorSpace};
    // The empty body is enough: RunWithPorts itself records a failure if the suite or the
    // description is absent.
    RunWithPorts([](const FilterChannelPortsSuite&, const FilterDocumentInfo&) {});
    RunStart([](FilterRecord& r) {
        const void* suite = nullptr;
        EXPECT_EQ(r.sSPBasic->acquireSuite(FILTER_COLOR_SPACE_SUITE, FILTER_COLOR_SPACE_VERSION, &suite),
                  FILTER_ERR_SUITE_MISSING);
        return FILTER_OK;
    });
}

TEST_F(ChannelPortsTest, ReadsFillTheAskedRectangleAtAnyStrideAndClipToTheBounds) {
    RunWithPorts([](const FilterChannelPortsSuite& ports, const FilterDocumentInfo& info) {
        const FilterChannelPort green = info.targetCompositeChannels->next->port;
        // Into the second sample of interleaved 3-sample pixels.
        std::vector<uint8_t> area(2 * 9, 0x5A);
        // Two rows of three pixels. In memory a row has 9 bytes, a pixel 3, and the samples start
        // at byte 1, so the pixel at row 2, column 4 goes to byte 9 + 2 * 3 + 1 = 16.
        FilterRect32 rect{1, 2, 3, 5};
        FilterPixelMemoryDesc memory = Memory(area.data(), 9, 3, 8, 1);
        ASSERT_EQ(ports.readPixelsFromLevel(green, 0, &rect, &memory), FILTER_OK);
        EXPECT_TRUE(Same(rect, {1, 2, 3, 5}));
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t column = 0; column < 3; ++column) {
                EXPECT_EQ(area[size_t(row * 9 + column * 3 + 1)], Pattern(2 + column, 1 + row, 1));
                // The neighbouring sample keeps its fill value, which shows that the read steps
                // over the other channels of an interleaved buffer.
                EXPECT_EQ(area[size_t(row * 9 + column * 3)], 0x5A);
            }

        // Partly outside: the inside part lands at its place and is reported.
        std::vector<uint8_t> corner(9, 0x5A);
        // The 3 x 3 area starts one row and one column before the document, so document pixel (0,
        // 0) belongs at index 4 of corner. The memory keeps describing the asked rectangle, not
        // the clipped one.
        FilterRect32 beyond{-1, -1, 2, 2};
        FilterPixelMemoryDesc cornerMemory = Memory(corner.data(), 3, 1);
        ASSERT_EQ(ports.readPixelsFromLevel(green, 0, &beyond, &cornerMemory), FILTER_OK);
        // The rectangle is also an output: the host replaces it with the part it really filled.
        EXPECT_TRUE(Same(beyond, {0, 0, 2, 2}));
        EXPECT_EQ(corner,
                  (std::vector<uint8_t>{0x5A, 0x5A, 0x5A, 0x5A, uint8_t(Pattern(0, 0, 1)), uint8_t(Pattern(1, 0, 1)),
                                        0x5A, uint8_t(Pattern(0, 1, 1)), uint8_t(Pattern(1, 1, 1))}));
    });
}

TEST_F(ChannelPortsTest, BadReadsAreRefusedAndTouchNothing) {
    RunWithPorts([](const FilterChannelPortsSuite& ports, const FilterDocumentInfo& info) {
        const FilterChannelPort red = info.targetCompositeChannels->port;
        std::array<uint8_t, 8> area{};
        area.fill(0x5A);
        // Two rows of four bytes fill area exactly. The rows with this descriptor differ from a
        // valid read in their port, level or rectangle, so that is what gets them refused.
        const FilterPixelMemoryDesc good = Memory(area.data(), 4, 1);
        // The made-up port value tests that the host looks handles up among those it gave out.
        // Following the pointer instead would crash the test.
        const struct {
            const char* what;
            FilterChannelPort port;
            int32_t level;
            FilterRect32 rect;
            FilterPixelMemoryDesc memory;
        } cases[] = {
            {"outside", red, 0, {10, 10, 12, 14}, good},
            {"empty", red, 0, {1, 1, 1, 3}, good},
            {"level 1", red, 1, {0, 0, 2, 4}, good},
            {"16-bit memory on an 8-bit port", red, 0, {0, 0, 2, 2}, Memory(area.data(), 4, 2, 16)},
            {"depth 12", red, 0, {0, 0, 2, 4}, Memory(area.data(), 4, 1, 12)},
            {"no data", red, 0, {0, 0, 2, 4}, Memory(nullptr, 4, 1)},
            {"half a byte", red, 0, {0, 0, 2, 4}, {area.data(), 32, 4, 0, 8}},
            {"unknown port", reinterpret_cast<FilterChannelPort>(uintptr_t(0xDEAD)), 0, {0, 0, 2, 4}, good},
            {"no port", nullptr, 0, {0, 0, 2, 4}, good},
        };
        for (const auto& c : cases) {
            // The host may write to the rectangle, so it gets a copy, and the original serves to
            // check that a refused call leaves it as it was.
            FilterRect32 rect = c.rect;
            EXPECT_EQ(ports.readPixelsFromLevel(c.port, c.level, &rect, &c.memory), FILTER_ERR_PARAM) << c.what;
            EXPECT_TRUE(Same(rect, c.rect)) << c.what;
        }
        EXPECT_EQ(ports.readPixelsFromLevel(red, 0, nullptr, &good), FILTER_ERR_PARAM);
        FilterRect32 rect{0, 0, 2, 4};
        EXPECT_EQ(ports.readPixelsFromLevel(red, 0, &rect, nullptr), FILTER_ERR_PARAM);
        EXPECT_EQ(ports.getDepth(red, nullptr), FILTER_ERR_PARAM);
        // area was filled with 0x5A before the calls, so a single sample written by a refused read
        // would show here.
        for (uint8_t sample : area)
            EXPECT_EQ(sample, 0x5A);
    });
}

TEST_F(ChannelPortsTest, WritesGoToTheOutputWhileReadPortsKeepTheOriginal) {
    const RunOutcome outcome = RunWithPorts([](const FilterChannelPortsSuite& ports, const FilterDocumentInfo& info) {
        // Third in the list, so its pattern values come from plane 2.
        const FilterChannelInfo& blue = *info.targetCompositeChannels->next->next;
        std::array<uint8_t, 4> written{0xE0, 0xE1, 0xE2, 0xE3};
        // Rows 1 and 2, columns 4 and 5. The four values lie in memory row by row, so 0xE2 belongs
        // to row 2, column 4.
        FilterRect32 rect{1, 4, 3, 6};
        FilterPixelMemoryDesc memory = Memory(written.data(), 2, 1);
        ASSERT_EQ(ports.writePixelsToBaseLevel(blue.writePort, &rect, &memory), FILTER_OK);

        std::array<uint8_t, 4> back{};
        FilterPixelMemoryDesc backMemory = Memory(back.data(), 2, 1);
        // Calls write the clipped rectangle back, so it is set again before the next use instead
        // of relying on what the last call left.
        rect = {1, 4, 3, 6};
        ASSERT_EQ(ports.readPixelsFromLevel(blue.port, 0, &rect, &backMemory), FILTER_OK);
        EXPECT_EQ(back[0], Pattern(4, 1, 2));
        rect = {1, 4, 3, 6};
        // A write port can also be read, and it shows the output written so far. The read port
        // above still gives the original, so a filter can take its input from there after it has
        // begun to write.
        ASSERT_EQ(ports.readPixelsFromLevel(blue.writePort, 0, &rect, &backMemory), FILTER_OK);
        EXPECT_EQ(back, written);
        // Where nothing was written, the write port reads what the output holds: the original.
        rect = {0, 0, 1, 2};
        ASSERT_EQ(ports.readPixelsFromLevel(blue.writePort, 0, &rect, &backMemory), FILTER_OK);
        EXPECT_EQ(back[1], Pattern(1, 0, 2));

        rect = {1, 4, 3, 6};
        // Read ports are refused as targets, those of the target channels as well as those of the
        // merged ones.
        EXPECT_EQ(ports.writePixelsToBaseLevel(blue.port, &rect, &memory), FILTER_ERR_PARAM);
        EXPECT_EQ(ports.writePixelsToBaseLevel(info.mergedCompositeChannels->port, &rect, &memory), FILTER_ERR_PARAM);
    });
    ASSERT_EQ(outcome.result, FILTER_OK);
    for (int32_t y = 0; y < doc.height; ++y)
        for (int32_t x = 0; x < doc.width; ++x)
            for (int32_t p = 0; p < 3; ++p) {
                // The region matches the written rectangle: plane 2, rows 1 and 2, columns 4 and
                // up. At x 5, y 2 the expected value is 0xE0 + 1 * 2 + 1 = 0xE3. Outside it the
                // output must equal the original.
                const bool written = p == 2 && y >= 1 && y < 3 && x >= 4;
                const int32_t expected = written ? 0xE0 + (y - 1) * 2 + (x - 4) : Pattern(x, y, p);
                EXPECT_EQ(DocSample(outcome.output, x, y, p), expected) << x << "," << y << "," << p;
            }
}

TEST_F(ChannelPortsTest, BytesMovedCountInTheRunFigures) {
    RunWithPorts([](const FilterChannelPortsSuite& ports, const FilterDocumentInfo& info) {
        std::array<uint16_t, 15> area{};
        FilterRect32 rect{-1, 4, 2, 9};  // clipped to (0,4,2,6): 4 samples
        FilterPixelMemoryDesc sixteen = Memory(area.data(), 10, 2, 16);
        // Source and destination are the same size, so the scaled read changes no sizes and just
        // converts the 8-bit samples to 16 bits.
        FilterScalingInfo identity{{0, 0, 4, 6}, {0, 0, 4, 6}};
        ASSERT_EQ(ports.readScaledPixels(info.targetCompositeChannels->port, &rect, &identity, &sixteen), FILTER_OK);
        rect = {0, 0, 1, 3};
        FilterPixelMemoryDesc eight = Memory(area.data(), 3, 1);
        ASSERT_EQ(ports.writePixelsToBaseLevel(info.targetCompositeChannels->writePort, &rect, &eight), FILTER_OK);
        // Level 1 is refused, so this read must add nothing to the figures checked below.
        EXPECT_EQ(ports.readPixelsFromLevel(info.targetCompositeChannels->port, 1, &rect, &eight), FILTER_ERR_PARAM);
    });
    // The bytes are counted as they arrive in the plug-in's memory: 4 clipped samples of 2 bytes
    // each, though the document holds one byte a sample. The 11 samples outside the document do
    // not count.
    EXPECT_EQ(Host().Stats().BytesRead(), 4u * 2u);
    EXPECT_EQ(Host().Stats().BytesWritten(), 3u);
}

TEST_F(ChannelPortsTest, WritesAreMaskedByTheSelection) {
    // Fully selected except for pixel 0, which is unselected, and pixel 1, which is about half
    // selected by the line after next.
    doc.selection = std::vector<uint8_t>(24, 255);
    (*doc.selection)[0] = 0;
    (*doc.selection)[1] = 128;
    const RunOutcome outcome = RunWithPorts([](const FilterChannelPortsSuite& ports, const FilterDocumentInfo& info) {
        std::array<uint8_t, 3> written{200, 200, 200};
        FilterRect32 rect{0, 0, 1, 3};
        FilterPixelMemoryDesc memory = Memory(written.data(), 3, 1);
        ASSERT_EQ(ports.writePixelsToBaseLevel(info.targetCompositeChannels->writePort, &rect, &memory), FILTER_OK);
    });
    EXPECT_EQ(DocSample(outcome.output, 0, 0, 0), Pattern(0, 0, 0));
    // The selection value blends between original and written sample, with 127 added before the
    // division by 255 for rounding. An original of 100 would give 100 + (100 * 128 + 127) / 255 =
    // 150.
    EXPECT_EQ(DocSample(outcome.output, 1, 0, 0), Pattern(1, 0, 0) + ((200 - Pattern(1, 0, 0)) * 128 + 127) / 255);
    EXPECT_EQ(DocSample(outcome.output, 2, 0, 0), 200);
}

TEST_F(ChannelPortsTest, ScaledReadsAverageBoxesDownAndRepeatPixelsUp) {
    RunWithPorts([](const FilterChannelPortsSuite& ports, const FilterDocumentInfo& info) {
        const FilterChannelPort red = info.targetCompositeChannels->port;
        std::array<uint8_t, 6> half{};
        FilterRect32 rect{0, 0, 2, 3};
        // The first rectangle is the source and the second the destination, so 4 x 6 pixels shrink
        // to 2 x 3. The rectangle asked for is in destination coordinates.
        FilterScalingInfo down{{0, 0, 4, 6}, {0, 0, 2, 3}};
        FilterPixelMemoryDesc memory = Memory(half.data(), 3, 1);
        ASSERT_EQ(ports.readScaledPixels(red, &rect, &down, &memory), FILTER_OK);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x) {
                // Sample (x, y) averages the 2 x 2 box that starts at (2x, 2y): for x 1, y 0 these
                // are columns 2 and 3 of rows 0 and 1. Adding 2 before dividing by 4 rounds to the
                // nearest value, so a sum of 10 gives 3.
                const int32_t sum = Pattern(2 * x, 2 * y, 0) + Pattern(2 * x + 1, 2 * y, 0) +
                                    Pattern(2 * x, 2 * y + 1, 0) + Pattern(2 * x + 1, 2 * y + 1, 0);
                EXPECT_EQ(half[size_t(y * 3 + x)], (sum + 2) / 4) << x << "," << y;
            }

        // Twice the size, reaching beyond the document: clipped, each pixel repeated.
        std::vector<uint8_t> doubled(10 * 4, 0x5A);
        // Asks for 4 rows of 5 samples, but the doubled document ends at row 8 and column 12, so 2
        // rows of 3 samples remain after clipping.
        FilterRect32 up{6, 9, 10, 14};
        FilterScalingInfo twice{{0, 0, 4, 6}, {0, 0, 8, 12}};
        FilterPixelMemoryDesc upMemory = Memory(doubled.data(), 5, 1);
        ASSERT_EQ(ports.readScaledPixels(red, &up, &twice, &upMemory), FILTER_OK);
        EXPECT_TRUE(Same(up, {6, 9, 8, 12}));
        // The rows in memory stay 5 samples long. Column 9 comes from source column 4, and columns
        // 10 and 11 both come from source column 5.
        for (int32_t y = 6; y < 8; ++y)
            for (int32_t x = 9; x < 12; ++x)
                EXPECT_EQ(doubled[size_t((y - 6) * 5 + (x - 9))], Pattern(x / 2, y / 2, 0)) << x << "," << y;
        // Index 3 stands for column 12, the first one past the scaled document, and must keep its
        // fill value.
        EXPECT_EQ(doubled[3], 0x5A);

        // A source of height zero has no usable scale and has to be refused before the host
        // divides by it.
        FilterScalingInfo degenerate{{0, 0, 0, 6}, {0, 0, 2, 3}};
        rect = {0, 0, 2, 3};
        EXPECT_EQ(ports.readScaledPixels(red, &rect, &degenerate, &memory), FILTER_ERR_PARAM);
        EXPECT_EQ(ports.readScaledPixels(red, &rect, nullptr, &memory), FILTER_ERR_PARAM);
    });
}

TEST_F(ChannelPortsTest, ScaledReadsConvertToTheDestinationDepth) {
    doc = PatternDocument(6, 4, 3, 16);
    RunWithPorts([](const FilterChannelPortsSuite& ports, const FilterDocumentInfo& info) {
        std::array<uint8_t, 3> eight{};
        FilterRect32 rect{2, 0, 3, 3};
        FilterScalingInfo identity{{0, 0, 4, 6}, {0, 0, 4, 6}};
        FilterPixelMemoryDesc memory = Memory(eight.data(), 3, 1);
        ASSERT_EQ(ports.readScaledPixels(info.targetCompositeChannels->port, &rect, &identity, &memory), FILTER_OK);
        // 16-bit samples run from 0 to 32768, not to 65535, so 32768 becomes 255. The division
        // drops the fraction: 10000 gives 10000 * 255 / 32768 = 77.
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(eight[size_t(x)], Pattern(x, 2, 0) * 100 * 255 / 32768);
    });
}

TEST_F(ChannelPortsTest, TemporaryPortsHoldWhatIsWrittenUntilDisposedOf) {
    // Set before RunWithPorts, which builds the services with these options. The limit is in bytes
    // and comes into play for the large port below.
    options.memoryLimit = 4096;
    RunWithPorts([](const FilterChannelPortsSuite& ports, const FilterDocumentInfo& info) {
        FilterChannelPort port = nullptr;
        // Bounds need not start at zero. This port has two rows of three samples, 12 bytes at 16
        // bits, and is read and written in these same coordinates.
        const FilterRect32 bounds{10, 20, 12, 23};
        ASSERT_EQ(ports.newPort(&port, &bounds, 16), FILTER_OK);
        FilterRect32 got{};
        int32_t depth = 0;
        EXPECT_EQ(ports.getDataBounds(port, &got), FILTER_OK);
        EXPECT_EQ(ports.getDepth(port, &depth), FILTER_OK);
        EXPECT_TRUE(Same(got, bounds));
        EXPECT_EQ(depth, 16);

        std::array<uint16_t, 6> samples{0, 100, 32768, 7, 8, 9};
        FilterRect32 rect = bounds;
        FilterPixelMemoryDesc memory = Memory(samples.data(), 6, 2, 16);
        // A temporary port takes both reads and writes through one handle, unlike a document
        // channel with its separate port and writePort.
        ASSERT_EQ(ports.writePixelsToBaseLevel(port, &rect, &memory), FILTER_OK);
        std::array<uint16_t, 6> back{};
        FilterPixelMemoryDesc backMemory = Memory(back.data(), 6, 2, 16);
        rect = bounds;
        ASSERT_EQ(ports.readPixelsFromLevel(port, 0, &rect, &backMemory), FILTER_OK);
        EXPECT_EQ(back, samples);

        FilterChannelPort tooLarge = nullptr;
        // 64 x 64 samples of 8 bits are 4096 bytes, the whole limit by themselves, while the port
        // created above still holds its 12 bytes.
        const FilterRect32 large{0, 0, 64, 64};
        EXPECT_EQ(ports.newPort(&tooLarge, &large, 8), FILTER_ERR_MEMORY);
        EXPECT_EQ(ports.newPort(&tooLarge, &bounds, 12), FILTER_ERR_PARAM);
        const FilterRect32 empty{5, 5, 5, 9};
        EXPECT_EQ(ports.newPort(&tooLarge, &empty, 8), FILTER_ERR_PARAM);
        // The refused calls must leave the handle alone, so it still has its initial null.
        EXPECT_EQ(tooLarge, nullptr);

        // Ports of the document belong to the host, and a plug-in may dispose just of those it
        // created with newPort.
        EXPECT_EQ(ports.disposePort(info.targetCompositeChannels->port), FILTER_ERR_PARAM);
        EXPECT_EQ(ports.disposePort(port), FILTER_OK);
        // The handle is unknown after the first disposal, so a second one is refused instead of
        // freeing the memory twice. The read below is refused in the same way.
        EXPECT_EQ(ports.disposePort(port), FILTER_ERR_PARAM);
        rect = bounds;
        EXPECT_EQ(ports.readPixelsFromLevel(port, 0, &rect, &backMemory), FILTER_ERR_PARAM);
    });
}

TEST_F(ChannelPortsTest, PortsOfAnEarlierRunAreRefused) {
    // Declared outside both runs so that the second body can use the handle stored by the first.
    FilterChannelPort earlier = nullptr;
    RunWithPorts([&earlier](const FilterChannelPortsSuite&, const FilterDocumentInfo& info) {
        earlier = info.targetCompositeChannels->port;
    });
    RunWithPorts([&earlier](const FilterChannelPortsSuite& ports, const FilterDocumentInfo&) {
        int32_t depth = 0;
        // Both runs share one PixelServices object and the same document, so what makes the handle
        // invalid is that a new run has begun. Plug-ins have to take their ports from the
        // description of the current run.
        EXPECT_EQ(ports.getDepth(earlier, &depth), FILTER_ERR_PARAM);
    });
}

}  // namespace
}  // namespace FilterHost::Testing
