// Output areas written back into the document, masked by the selection; the stage driver
// (continue until no request, the bound on it, stage order); the fault switches.
#include "FilterHost/Testing/HostFixture.h"

#include <vector>

namespace FilterHost::Testing {
namespace {

using HostWriteBackTest = HostFixture;

// Positions are computed from the steps the host put in the record, so one helper serves both
// layouts. The counts are those of the delivered area, including dummy planes, and samples must be
// 8-bit. It may be called only after advanceState has provided outData.
void FillOutput(FilterRecord& r, int32_t rows, int32_t columns, int32_t planes, uint8_t value) {
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
            for (int32_t plane = 0; plane < planes; ++plane)
                static_cast<uint8_t*>(
                    r.outData)[row * r.outRowBytes + column * r.outColumnBytes + plane * r.outPlaneBytes] = value;
}

// The plug-in fills the area and returns without advancing again, so the host has to write it back
// when the stage ends. The loops then check each sample of the image, both inside and outside the
// rectangle.
TEST_F(HostWriteBackTest, OutputAreaIsWrittenBackAndTheRestKept) {
    const RunOutcome outcome = RunStart([](FilterRecord& r) {
        SetOut(r, {1, 1, 3, 4}, 0, 2);
        EXPECT_EQ(r.advanceState(), FILTER_OK);
        FillOutput(r, 2, 3, 3, 0xEE);
        return FILTER_OK;
    });
    ASSERT_EQ(outcome.result, FILTER_OK);
    for (int32_t y = 0; y < doc.height; ++y)
        for (int32_t x = 0; x < doc.width; ++x)
            for (int32_t p = 0; p < 3; ++p) {
                const bool inside = y >= 1 && y < 3 && x >= 1 && x < 4;
                EXPECT_EQ(DocSample(outcome.output, x, y, p), inside ? 0xEE : Pattern(x, y, p));
            }
    // The result goes to a separate document; the input must still hold its original sample at a
    // pixel that was overwritten in the output.
    EXPECT_EQ(DocSample(doc, 1, 1, 0), Pattern(1, 1, 0));
}

// The area has four planes: the dummy at 0, image planes 1 and 2 at positions 1 and 2, and the
// missing plane 3 at position 3. All are filled, but just the two real ones may reach the
// document.
TEST_F(HostWriteBackTest, PartialPlanesDummiesAndPlanarAreasWriteOnlyRealPlanes) {
    const RunOutcome outcome = RunStart([](FilterRecord& r) {
        SetOut(r, {0, 0, 1, 2}, 1, 3);  // planes 1, 2 and one beyond the image
        r.outPreDummyPlanes = 1;
        r.wantLayout = FILTER_LAYOUT_PLANAR;
        EXPECT_EQ(r.advanceState(), FILTER_OK);
        // The area holds the current output: plane 1 of pixel (1, 0) sits in area plane 1.
        EXPECT_EQ(AreaSample(r.outData, r.outRowBytes, r.outColumnBytes, r.outPlaneBytes, 0, 1, 1), Pattern(1, 0, 1));
        FillOutput(r, 1, 2, 4, 0x11);
        return FILTER_OK;
    });
    for (int32_t x = 0; x < 2; ++x) {
        // Plane 0 was not requested. If the leading dummy were mistaken for an image plane, the
        // fill value would land here.
        EXPECT_EQ(DocSample(outcome.output, x, 0, 0), Pattern(x, 0, 0));
        EXPECT_EQ(DocSample(outcome.output, x, 0, 1), 0x11);
        EXPECT_EQ(DocSample(outcome.output, x, 0, 2), 0x11);
    }
}

// The area covers rows -2 to 1 and columns 4 to 8, and the plug-in may fill all 4 × 5 pixels. Of
// these, rows 0 and 1 in columns 4 and 5 lie in the image and are written.
TEST_F(HostWriteBackTest, OutputReachingOutsideTheImageIsClipped) {
    const RunOutcome outcome = RunStart([](FilterRecord& r) {
        SetOut(r, {-2, 4, 2, 9}, 0, 2);
        EXPECT_EQ(r.advanceState(), FILTER_OK);
        FillOutput(r, 4, 5, 3, 0x22);
        return FILTER_OK;
    });
    ASSERT_EQ(outcome.result, FILTER_OK);
    EXPECT_EQ(DocSample(outcome.output, 5, 1, 2), 0x22);
    EXPECT_EQ(DocSample(outcome.output, 3, 1, 2), Pattern(3, 1, 2));
    // Row 2 is just below the requested rectangle. It would change if the write-back started at
    // row 0 without skipping the two area rows above the image.
    EXPECT_EQ(DocSample(outcome.output, 5, 2, 0), Pattern(5, 2, 0));
}

// An output area is written back when the plug-in next advances, before the new areas are
// delivered. Input keeps coming from the original document, so a plug-in that reads pixels it has
// already written still sees the old values.
TEST_F(HostWriteBackTest, WriteBackHappensAtTheNextAdvanceAndInputStaysOriginal) {
    const RunOutcome outcome = RunStart([](FilterRecord& r) {
        SetOut(r, {0, 0, 2, 2}, 0, 2);
        EXPECT_EQ(r.advanceState(), FILTER_OK);
        FillOutput(r, 2, 2, 3, 0x33);
        SetIn(r, {0, 0, 2, 2}, 0, 2);
        SetOut(r, {2, 2, 4, 4}, 0, 2);
        EXPECT_EQ(r.advanceState(), FILTER_OK);
        // Pixel (1, 1) was given 0x33 in the first area, which the second advance has written
        // back. The input area must nevertheless show the original.
        EXPECT_EQ(InSample(r, 1, 1, 0), Pattern(1, 1, 0));
        FillOutput(r, 2, 2, 3, 0x44);
        return FILTER_OK;
    });
    EXPECT_EQ(DocSample(outcome.output, 1, 1, 0), 0x33);
    EXPECT_EQ(DocSample(outcome.output, 3, 3, 0), 0x44);
}

// The host blends by the selection itself: result = old + (new - old) × mask / 255, rounded to the
// nearest value. Masks 0, 128, 1 and 255 test no change, a partial change, the smallest weight and
// full replacement.
TEST_F(HostWriteBackTest, SelectionMasksTheOutputInBothLayouts) {
    doc.selection = std::vector<uint8_t>(size_t(doc.width * doc.height), 255);
    (*doc.selection)[0] = 0;
    (*doc.selection)[1] = 128;
    (*doc.selection)[2] = 1;
    for (int16_t layout : {int16_t(FILTER_LAYOUT_INTERLEAVED), int16_t(FILTER_LAYOUT_PLANAR)}) {
        const RunOutcome outcome = RunStart([layout](FilterRecord& r) {
            SetOut(r, {0, 0, 1, 4}, 0, 2);
            r.wantLayout = layout;
            EXPECT_EQ(r.advanceState(), FILTER_OK);
            FillOutput(r, 1, 4, 3, 200);
            return FILTER_OK;
        });
        const int32_t in = Pattern(1, 0, 0);  // 1: 1 + (200 - 1) × 128 / 255 = 100.89
        EXPECT_EQ(DocSample(outcome.output, 0, 0, 0), Pattern(0, 0, 0)) << layout;
        // The blend gives 100.89, which rounds to 101, or in + 100. Cutting off the fraction would
        // give 100.
        EXPECT_EQ(DocSample(outcome.output, 1, 0, 0), in + 100) << layout;
        EXPECT_EQ(DocSample(outcome.output, 2, 0, 0), Pattern(2, 0, 0) + 1) << layout;  // 2 + 198 / 255
        EXPECT_EQ(DocSample(outcome.output, 3, 0, 0), 200) << layout;
    }
}

// Here the plug-in lowers the samples, so the change is negative. It must round to the nearest
// value just as a rise does, and the mask keeps its range of 0 to 255 although the samples have 16
// bits.
TEST_F(HostWriteBackTest, SixteenBitMaskingRoundsDownwardChangesToo) {
    doc = PatternDocument(2, 1, 1, 16);
    doc.selection = std::vector<uint8_t>{128, 64};
    const RunOutcome outcome = RunStart([](FilterRecord& r) {
        SetOut(r, {0, 0, 1, 2}, 0, 0);
        EXPECT_EQ(r.advanceState(), FILTER_OK);
        for (int32_t column = 0; column < 2; ++column) {
            const uint16_t value = 0;
            // The sample is copied as two bytes because the area is addressed in bytes and carries
            // no promise about alignment for uint16_t.
            std::memcpy(static_cast<uint8_t*>(r.outData) + column * r.outColumnBytes, &value, 2);
        }
        return FILTER_OK;
    });
    uint16_t samples[2];
    std::memcpy(samples, outcome.output.pixels.data(), 4);
    EXPECT_EQ(samples[0], 0);                             // pixel 0 held 0
    // The reduction is (100 × 64 + 127) / 255 = 6527 / 255 = 25 in whole numbers, which leaves 100
    // - 25 = 75.
    EXPECT_EQ(samples[1], 100 - (100 * 64 + 127) / 255);  // 100 − 25.1, rounded: 75
}

// The start stage asks for row 0 and each continue stage handles the row delivered to it, then
// asks for the next. The counter is thus both the number of finished rows and the index of the
// next row.
TEST_F(HostWriteBackTest, ContinueRunsUntilNoAreaIsRequested) {
    std::vector<int16_t> stages;
    int32_t continues = 0;
    ScriptedPlugin::script = [&](int16_t selector, void* record, intptr_t&, int16_t&) {
        auto& r = *static_cast<FilterRecord*>(record);
        stages.push_back(selector);
        if (selector == FILTER_SELECTOR_START) {
            SetIn(r, {0, 0, 1, 6}, 0, 2);
            SetOut(r, {0, 0, 1, 6}, 0, 2);
        } else if (selector == FILTER_SELECTOR_CONTINUE) {
            // Row `continues` was delivered: copy it with plane 0 inverted.
            for (int32_t x = 0; x < 6; ++x)
                for (int32_t p = 0; p < 3; ++p)
                    static_cast<uint8_t*>(r.outData)[x * 3 + p] =
                        uint8_t(p == 0 ? 255 - InSample(r, 0, x, p) : InSample(r, 0, x, p));
            ++continues;
            // After row 0 the counter is 1 and row 1 is requested. After the fourth row it is 4,
            // no row is left, and clearing the requests is what ends the loop and leads to the
            // finish stage.
            if (continues < 4) {
                SetIn(r, {int16_t(continues), 0, int16_t(continues + 1), 6}, 0, 2);
                SetOut(r, {int16_t(continues), 0, int16_t(continues + 1), 6}, 0, 2);
            } else {
                ClearRequests(r);
            }
        }
    };
    const RunOutcome outcome = Host().Run(doc, true);
    ASSERT_EQ(outcome.result, FILTER_OK);
    EXPECT_EQ(continues, 4);
    EXPECT_EQ(stages.front(), FILTER_SELECTOR_PARAMETERS);
    EXPECT_EQ(stages.back(), FILTER_SELECTOR_FINISH);
    for (int32_t y = 0; y < 4; ++y)
        EXPECT_EQ(DocSample(outcome.output, 5, y, 0), 255 - Pattern(5, y, 0)) << y;
    // Each advance that delivers input and output together counts as one tile, so four rows give
    // four tiles.
    EXPECT_EQ(Host().Stats().Tiles(), 4u);
}

// The same one-pixel request is repeated in each stage from start on, which would loop for ever
// without a bound. The host ends the run with an error of its own, although the plug-in itself
// reports none.
TEST_F(HostWriteBackTest, APlugInThatNeverStopsAskingIsCutOff) {
    int64_t continues = 0;
    ScriptedPlugin::script = [&](int16_t selector, void* record, intptr_t&, int16_t&) {
        auto& r = *static_cast<FilterRecord*>(record);
        if (selector == FILTER_SELECTOR_CONTINUE)
            ++continues;
        if (selector >= FILTER_SELECTOR_START)
            SetIn(r, {0, 0, 1, 1}, 0, 0);
    };
    const RunOutcome outcome = Host().Run(doc, false);
    EXPECT_EQ(outcome.result, FILTER_ERR_HOST_CAPABILITY);
    EXPECT_EQ(outcome.stage, FILTER_SELECTOR_CONTINUE);
    // The range leaves the exact bound open but demands that a plug-in with up to 1000 continue
    // stages isn't cut off.
    EXPECT_GT(continues, 1000);
    EXPECT_LT(continues, 2000);
}

// A failing start stage is the last one called: no continue or finish follows. The outcome carries
// the plug-in's code, the stage it came from and the text it left.
TEST_F(HostWriteBackTest, AFailedStageEndsTheRunWithItsResultAndErrorString) {
    std::vector<int16_t> stages;
    ScriptedPlugin::script = [&](int16_t selector, void* record, intptr_t&, int16_t& result) {
        stages.push_back(selector);
        if (selector != FILTER_SELECTOR_START)
            return;
        auto& r = *static_cast<FilterRecord*>(record);
        // The error string begins with its length in one byte, followed by the characters without
        // a closing zero. The host must take exactly these 4 bytes.
        r.errorString[0] = 4;
        std::memcpy(r.errorString + 1, "Oops", 4);
        result = FILTER_ERR_STRING;
    };
    const RunOutcome outcome = Host().Run(doc, false);
    EXPECT_EQ(outcome.result, FILTER_ERR_STRING);
    EXPECT_EQ(outcome.stage, FILTER_SELECTOR_START);
    EXPECT_EQ(outcome.errorText, "Oops");
    EXPECT_EQ(stages, (std::vector<int16_t>{FILTER_SELECTOR_PREPARE, FILTER_SELECTOR_START}));
}

TEST_F(HostWriteBackTest, InjectedAdvanceFailureAnswersTheGivenCode) {
    faults.failAdvance = AdvanceFault{1, -4242};
    std::vector<FilterResult> answers;
    RunStart([&](FilterRecord& r) {
        SetIn(r, {0, 0, 1, 1}, 0, 0);
        for (int i = 0; i < 3; ++i)
            answers.push_back(r.advanceState());
        return FILTER_OK;
    });
    EXPECT_EQ(answers, (std::vector<FilterResult>{FILTER_OK, -4242, FILTER_OK}));
}

TEST_F(HostWriteBackTest, CancelAfterAnswersTrueFromTheNextAbortCallOn) {
    faults.cancelAfter = 2;
    std::vector<FilterBool> answers;
    RunStart([&](FilterRecord& r) {
        for (int i = 0; i < 4; ++i)
            answers.push_back(r.abortProc());
        r.progressProc(1, 2);
        return FILTER_ERR_CANCEL;
    });
    EXPECT_EQ(answers, (std::vector<FilterBool>{0, 0, 1, 1}));
}

// Input and output of 2 × 2 pixels with 3 planes are 12 bytes each. Both belong to one advance and
// so make one tile, while their bytes are counted separately.
TEST_F(HostWriteBackTest, StatsCountTilesAndBytes) {
    RunStart([](FilterRecord& r) {
        SetIn(r, {0, 0, 2, 2}, 0, 2);
        SetOut(r, {0, 0, 2, 2}, 0, 2);
        return r.advanceState();
    });
    EXPECT_EQ(Host().Stats().Tiles(), 1u);
    EXPECT_EQ(Host().Stats().BytesRead(), 12u);
    EXPECT_EQ(Host().Stats().BytesWritten(), 12u);
    EXPECT_NE(Host().Stats().ToJson().find("\"startMs\""), std::string::npos);
}

}  // namespace
}  // namespace FilterHost::Testing

namespace FilterHost::Testing {
namespace {

TEST(OutputDocumentTest, CopiesEachPixelFromTheOriginalOnceWhereverItIsAskedFor) {
    const Document original = PatternDocument(10, 3, 1);
    Document storage = PatternDocument(10, 3, 1);
    // The storage is filled with a value that marks pixels not yet copied. Prepare must replace it
    // in the area it is given, and Complete must replace it everywhere else.
    std::fill(storage.pixels.begin(), storage.pixels.end(), uint8_t(0xAA));  // left over from before
    OutputDocument output(original, storage);
    // The third area overlaps the first two and the gap between them, so just part of it needs
    // copying. The last two reach outside the image: one leaves only pixel (0, 1), the other
    // column 9 in all three rows.
    const FilterRect32 areas[] = {{0, 2, 2, 4}, {0, 6, 1, 8}, {0, 3, 3, 7}, {1, -5, 2, 1}, {-1, 9, 9, 20}};
    for (const FilterRect32& area : areas) {
        Document& doc = output.Prepare(area);
        // The loops are limited to the part of the area inside the 10 × 3 image, since no storage
        // exists beyond it.
        for (int32_t y = std::max(area.top, 0); y < std::min(area.bottom, 3); ++y)
            for (int32_t x = std::max(area.left, 0); x < std::min(area.right, 10); ++x) {
                ASSERT_NE(doc.Row(y)[x], 0xAA) << x << "," << y;
                doc.Row(y)[x] = uint8_t(doc.Row(y)[x] | 0x80);  // the plug-in's mark
            }
    }
    // Complete fills in what no area asked for. Pixel (8, 0), for example, lies in none of them
    // and holds 0xAA until this call brings the original value.
    const Document& done = output.Complete();
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            bool asked = false;
            for (const FilterRect32& a : areas)
                asked = asked || (y >= a.top && y < a.bottom && x >= a.left && x < a.right);
            // A pixel asked for twice keeps the mark of the first time: it was copied once.
            EXPECT_EQ(done.Row(y)[x], asked ? (Pattern(x, y, 0) | 0x80) : Pattern(x, y, 0)) << x << "," << y;
        }
}

}  // namespace
}  // namespace FilterHost::Testing
