// Requests of the classic protocol served in process: planes, layouts, padding, sampling
// rates, dummy planes, the mask, 32-bit rectangles, and requests the host refuses.
#include "FilterHost/Testing/HostFixture.h"

#include <climits>
#include <vector>

namespace FilterHost::Testing {
namespace {

using HostRequestTest = HostFixture;

// Rectangles are written top, left, bottom, right, and planes as an inclusive range from low to
// high. The samples are collected in row, column, plane order and compared with the same walk over
// document coordinates, so a swapped axis or a shifted origin shows up as a differing sequence.
TEST_F(HostRequestTest, DeliversThePlaneRangeOfTheRectangleInterleaved) {
    std::vector<int32_t> seen;
    const RunOutcome outcome = RunStart([&](FilterRecord& r) {
        SetIn(r, {1, 2, 3, 5}, 1, 2);
        const FilterResult result = r.advanceState();
        EXPECT_EQ(r.inColumnBytes, 2);
        EXPECT_EQ(r.inPlaneBytes, 1);
        // Two planes lie side by side in each pixel, so a row of three columns takes 3 × 2 = 6
        // bytes, with no padding between rows.
        EXPECT_EQ(r.inRowBytes, 6);
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t column = 0; column < 3; ++column)
                for (int32_t plane = 0; plane < 2; ++plane)
                    seen.push_back(InSample(r, row, column, plane));
        return result;
    });
    ASSERT_EQ(outcome.result, FILTER_OK);
    std::vector<int32_t> expected;
    // The area starts at its own row 0 and column 0, which are document row 1 and column 2. These
    // loops therefore run over document coordinates, while the ones in the plug-in run from zero.
    for (int32_t y = 1; y < 3; ++y)
        for (int32_t x = 2; x < 5; ++x)
            for (int32_t plane = 1; plane <= 2; ++plane)
                expected.push_back(Pattern(x, y, plane));
    EXPECT_EQ(seen, expected);
}

// The steps change roles here: neighbouring columns are 1 byte apart, rows 3 bytes, and planes one
// whole 3 × 2 image of 6 bytes.
TEST_F(HostRequestTest, PlanarLayoutHoldsOnePlaneAfterAnother) {
    std::vector<int32_t> seen;
    RunStart([&](FilterRecord& r) {
        SetIn(r, {0, 1, 2, 4}, 0, 2);
        r.wantLayout = FILTER_LAYOUT_PLANAR;
        const FilterResult result = r.advanceState();
        EXPECT_EQ(result, FILTER_OK);
        EXPECT_EQ(r.inColumnBytes, 1);
        EXPECT_EQ(r.inRowBytes, 3);
        EXPECT_EQ(r.inPlaneBytes, 6);
        // The raw bytes are read in memory order instead of through InSample, so the test checks
        // the real placement and not just steps that agree with each other. Three planes of 6
        // bytes make the 18 bytes copied.
        const auto* bytes = static_cast<const uint8_t*>(r.inData);
        seen.assign(bytes, bytes + 18);
        return result;
    });
    std::vector<int32_t> expected;
    for (int32_t plane = 0; plane < 3; ++plane)
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 1; x < 4; ++x)
                expected.push_back(Pattern(x, y, plane));
    EXPECT_EQ(seen, expected);
}

// The rectangle reaches one row above and one column beyond each side of the 6 pixel wide image,
// giving an area of 2 rows by 8 columns. A padding from 0 to 255 is a literal sample value, while
// FILTER_PAD_EDGE repeats the nearest image pixel.
TEST_F(HostRequestTest, PaddingOutsideTheImage) {
    struct Case {
        int16_t padding;
        int32_t corner;  // the sample delivered for document pixel (-1, -1), plane 0
        int32_t edge;    // for (6, 0): one right of the image
    };
    for (const Case& c : {Case{7, 7, 7}, Case{FILTER_PAD_EDGE, Pattern(0, 0, 0), Pattern(5, 0, 0)}}) {
        RunStart([&](FilterRecord& r) {
            SetIn(r, {-1, -1, 1, 7}, 0, 0);
            r.inputPadding = c.padding;
            EXPECT_EQ(r.advanceState(), FILTER_OK);
            EXPECT_EQ(InSample(r, 0, 0, 0), c.corner) << c.padding;
            // Area position (row 1, column 7) is document row 1 - 1 = 0 and column 7 - 1 = 6, the
            // first column past the right side. Edge padding therefore takes column 5.
            EXPECT_EQ(InSample(r, 1, 7, 0), c.edge) << c.padding;
            // Area column 3 is document column 2, inside the image, so neither kind of padding may
            // alter it.
            EXPECT_EQ(InSample(r, 1, 3, 0), Pattern(2, 0, 0)) << c.padding;
            return FILTER_OK;
        });
    }
}

// The padding value is given on the 8-bit scale whatever the depth of the document, and the host
// converts it to the range of the samples it delivers.
TEST_F(HostRequestTest, PaddingValuesScaleToSixteenBitSamples) {
    doc = PatternDocument(4, 2, 1, 16);
    RunStart([](FilterRecord& r) {
        SetIn(r, {0, 3, 1, 5}, 0, 0);
        r.inputPadding = 255;
        EXPECT_EQ(r.advanceState(), FILTER_OK);
        // Column 3 is the last one of the 4 pixel wide image and keeps its document value. The
        // 16-bit pattern document holds the 8-bit pattern times 100.
        EXPECT_EQ(InSample(r, 0, 0, 0, 16), Pattern(3, 0, 0) * 100);
        // Column 4 is outside, so it gets the padding: 255 becomes 32768, the full value of a
        // 16-bit sample here, and not 65535.
        EXPECT_EQ(InSample(r, 0, 1, 0, 16), 32768);
        return FILTER_OK;
    });
}

// With a rate set, the rectangle is read in scaled coordinates, and each scaled position is
// multiplied by the rate to find the document pixel. The result has to be rounded to a whole pixel
// when the rate is a fraction.
TEST_F(HostRequestTest, SamplingRateDeliversEveryRthPixelInScaledCoordinates) {
    struct Case {
        FilterFixed rate;
        std::vector<int32_t> columns;  // document columns of scaled columns 0..2 of row 0
    };
    // At rate 1.5, scaled columns 0, 1 and 2 fall on 0, 1.5 and 3. The expected columns 0, 2 and 3
    // show that a half rounds up; cutting off the fraction would give column 1.
    for (const Case& c : {Case{2 * FILTER_FIXED_ONE, {0, 2, 4}}, Case{FILTER_FIXED_ONE * 3 / 2, {0, 2, 3}}}) {
        std::vector<int32_t> seen;
        RunStart([&](FilterRecord& r) {
            SetIn(r, {1, 0, 2, 3}, 0, 0);
            r.inputRate = c.rate;
            EXPECT_EQ(r.advanceState(), FILTER_OK);
            for (int32_t column = 0; column < 3; ++column)
                seen.push_back(InSample(r, 0, column, 0));
            return FILTER_OK;
        });
        std::vector<int32_t> expected;
        for (int32_t x : c.columns)
            expected.push_back(Pattern(x, 2, 0));  // scaled row 1 samples document row 2 at both rates
        EXPECT_EQ(seen, expected) << c.rate;
    }
}

// The support the host announces must match what it serves: whole rates need at least integral
// support and fractional rates need fractional support. A rate of 0 is a parameter error even at
// the highest support, because it describes no sampling at all.
TEST_F(HostRequestTest, SamplingSupportLimitsTheRates) {
    struct Case {
        int16_t support;
        FilterFixed rate;
        FilterResult expected;
    };
    const Case cases[] = {
        {FILTER_SAMPLING_NONE, FILTER_FIXED_ONE, FILTER_OK},
        {FILTER_SAMPLING_NONE, 2 * FILTER_FIXED_ONE, FILTER_ERR_HOST_CAPABILITY},
        {FILTER_SAMPLING_INTEGRAL, 2 * FILTER_FIXED_ONE, FILTER_OK},
        {FILTER_SAMPLING_INTEGRAL, FILTER_FIXED_ONE * 3 / 2, FILTER_ERR_HOST_CAPABILITY},
        {FILTER_SAMPLING_FRACTIONAL, FILTER_FIXED_ONE * 3 / 2, FILTER_OK},
        {FILTER_SAMPLING_FRACTIONAL, 0, FILTER_ERR_PARAM},
    };
    for (const Case& c : cases) {
        options.sampling = c.support;
        // The sampling support is an option passed when a host is constructed, so each case builds
        // its own host after changing the option.
        PluginHost host(ScriptedPlugin::Entry, options, log);
        ScriptedPlugin::script = ScriptedPlugin::OnStart([&](FilterRecord& r) {
            EXPECT_EQ(r.samplingSupport, c.support);
            SetIn(r, {0, 0, 1, 1}, 0, 0);
            r.inputRate = c.rate;
            const FilterResult result = r.advanceState();
            // A refused request must leave no data pointer, and a granted one must set it.
            // Comparing the two conditions covers both directions for each case.
            EXPECT_EQ(result != FILTER_OK, r.inData == nullptr);
            // Requests left in the record would make the host go on with continue stages after a
            // successful start. Clearing them lets the run end with the result of this one call.
            ClearRequests(r);
            return result;
        });
        EXPECT_EQ(host.Run(doc, false).result, c.expected) << c.support << " " << c.rate;
    }
}

// The area is built as leading dummies, the requested planes, then trailing dummies: 1 + 2 + 1 = 4
// planes, hence 4 bytes per column.
TEST_F(HostRequestTest, DummyPlanesSurroundTheImagePlanes) {
    RunStart([](FilterRecord& r) {
        EXPECT_EQ(r.supportsDummyChannels, 1);
        SetIn(r, {0, 0, 1, 1}, 2, 3);  // plane 3 lies beyond the image's three
        r.inPreDummyPlanes = 1;
        r.inPostDummyPlanes = 1;
        r.dummyPlaneValue = 9;
        EXPECT_EQ(r.advanceState(), FILTER_OK);
        EXPECT_EQ(r.inColumnBytes, 4);
        EXPECT_EQ(InSample(r, 0, 0, 0), 9);
        EXPECT_EQ(InSample(r, 0, 0, 1), Pattern(0, 0, 2));
        EXPECT_EQ(InSample(r, 0, 0, 2), 9);
        // Area plane 2 is the requested plane 3 that the image lacks, and area plane 3 is the
        // trailing dummy. Both are filled with dummyPlaneValue, so a plug-in can't tell them
        // apart.
        EXPECT_EQ(InSample(r, 0, 0, 3), 9);
        return FILTER_OK;
    });
}

// Without dummy plane support, a range that reaches past the last image plane has nothing to fill
// the gap. The whole request fails, even though planes 0 to 2 exist, and the plug-in's return
// value becomes the outcome of the start stage.
TEST_F(HostRequestTest, WithoutDummyPlanesPlanesBeyondTheImageFail) {
    options.without.insert(HostFeature::DummyChannels);
    const RunOutcome outcome = RunStart([](FilterRecord& r) {
        EXPECT_EQ(r.supportsDummyChannels, 0);
        SetIn(r, {0, 0, 1, 1}, 0, 3);
        return r.advanceState();
    });
    EXPECT_EQ(outcome.result, FILTER_ERR_HOST_CAPABILITY);
    EXPECT_EQ(outcome.stage, FILTER_SELECTOR_START);
}

// The record tells the plug-in that other layouts are unavailable. Asking anyway is refused as a
// missing capability, not as a bad parameter, since the layout value itself is valid.
TEST_F(HostRequestTest, WithoutAlternateLayoutsPlanarRequestsFail) {
    options.without.insert(HostFeature::AlternateLayouts);
    const RunOutcome outcome = RunStart([](FilterRecord& r) {
        EXPECT_EQ(r.supportsAlternateLayouts, 0);
        SetIn(r, {0, 0, 1, 1}, 0, 0);
        r.wantLayout = FILTER_LAYOUT_PLANAR;
        return r.advanceState();
    });
    EXPECT_EQ(outcome.result, FILTER_ERR_HOST_CAPABILITY);
}

TEST_F(HostRequestTest, MalformedOrImpossibleRequestsAreRefusedWithoutData) {
    struct Case {
        const char* what;
        std::function<void(FilterRecord&)> request;
        FilterResult expected;
    };
    // FILTER_ERR_PARAM stands for values that contradict themselves or lie out of range,
    // FILTER_ERR_HOST_CAPABILITY for a layout the host doesn't know, and FILTER_ERR_MEMORY for a
    // well-formed area that is too big.
    const Case cases[] = {
        {"low plane above high",
         [](FilterRecord& r) {
             SetIn(r, {0, 0, 1, 1}, 2, 1);
         },
         FILTER_ERR_PARAM},
        {"negative plane",
         [](FilterRecord& r) {
             SetIn(r, {0, 0, 1, 1}, -1, 0);
         },
         FILTER_ERR_PARAM},
        {"negative dummies",
         [](FilterRecord& r) {
             SetIn(r, {0, 0, 1, 1}, 0, 0);
             r.inPreDummyPlanes = -2;
         },
         FILTER_ERR_PARAM},
        {"dummy value",
         [](FilterRecord& r) {
             SetIn(r, {0, 0, 1, 1}, 0, 0);
             r.inPostDummyPlanes = 1;
             // Dummy samples are given on the 8-bit scale, so 300 is past the limit of 255.
             r.dummyPlaneValue = 300;
         },
         FILTER_ERR_PARAM},
        {"padding value",
         [](FilterRecord& r) {
             SetIn(r, {0, 0, 1, 1}, 0, 0);
             r.inputPadding = 256;
         },
         FILTER_ERR_PARAM},
        {"error padding outside",
         [](FilterRecord& r) {
             // Columns 5 and 6 are requested from an image whose last column is 5. One column
             // outside is enough to refuse the whole request under FILTER_PAD_ERROR.
             SetIn(r, {0, 5, 1, 7}, 0, 0);
             r.inputPadding = FILTER_PAD_ERROR;
         },
         FILTER_ERR_PARAM},
        {"unknown layout",
         [](FilterRecord& r) {
             SetIn(r, {0, 0, 1, 1}, 0, 0);
             r.wantLayout = 3;
         },
         FILTER_ERR_HOST_CAPABILITY},
        {"output planes malformed",
         [](FilterRecord& r) {
             SetOut(r, {0, 0, 1, 1}, 1, 0);
         },
         FILTER_ERR_PARAM},
        {"area beyond 2 GiB",
         [](FilterRecord& r) {
             r.bigDocumentData->pluginUsing32BitCoordinates = 1;
             // A single plane would need 60000 × 60000 = 3.6 billion bytes, which is more than a
             // signed 32-bit size can hold. The size must be worked out in a wider type, or it
             // could wrap round and look acceptable.
             r.bigDocumentData->inRect32 = {0, 0, 60000, 60000};
             r.inHiPlane = 2;
         },
         FILTER_ERR_MEMORY},
    };
    for (const Case& c : cases) {
        const RunOutcome outcome = RunStart([&](FilterRecord& r) {
            c.request(r);
            const FilterResult result = r.advanceState();
            // Both pointers are checked in each case, whichever side was malformed, so a failed
            // call can't leave an area from the other side in the record.
            EXPECT_EQ(r.inData, nullptr) << c.what;
            EXPECT_EQ(r.outData, nullptr) << c.what;
            return result;
        });
        EXPECT_EQ(outcome.result, c.expected) << c.what;
    }
}

TEST_F(HostRequestTest, ErrorPaddingInsideTheImageIsServed) {
    EXPECT_EQ(RunStart([](FilterRecord& r) {
                  // Bottom and right are exclusive, so {0, 0, 4, 6} is exactly the whole image. It
                  // guards against an off-by-one check that would refuse a request touching the
                  // last row and column.
                  SetIn(r, {0, 0, 4, 6}, 0, 2);
                  r.inputPadding = FILTER_PAD_ERROR;
                  return r.advanceState();
              }).result,
              FILTER_OK);
}

// Two selected pixels, (2, 1) with 200 and (3, 2) with 255, are enough to check both the bounding
// rectangle and the delivered mask values.
TEST_F(HostRequestTest, MaskComesFromTheSelection) {
    doc.selection = std::vector<uint8_t>(size_t(doc.width * doc.height), 0);
    (*doc.selection)[size_t(1 * doc.width + 2)] = 200;
    (*doc.selection)[size_t(2 * doc.width + 3)] = 255;
    RunStart([](FilterRecord& r) {
        EXPECT_EQ(r.haveMask, 1);
        EXPECT_EQ(r.filterCase, FILTER_CASE_FLAT_WITH_SELECTION);
        // filterRect is the smallest rectangle round the non-zero selection: columns 2 and 3, rows
        // 1 and 2, with right and bottom one past them.
        EXPECT_EQ(r.filterRect.left, 2);
        EXPECT_EQ(r.filterRect.top, 1);
        EXPECT_EQ(r.filterRect.bottom, 3);
        EXPECT_EQ(r.filterRect.right, 4);
        r.maskRect = {1, 2, 3, 5};
        // The mask rectangle lies inside the document, so this value must not appear. The
        // unselected pixel (3, 1) checked below has to read 0 and not 17.
        r.maskPadding = 17;
        EXPECT_EQ(r.advanceState(), FILTER_OK);
        EXPECT_EQ(r.maskRowBytes, 3);
        EXPECT_EQ(AreaSample(r.maskData, r.maskRowBytes, 1, 0, 0, 0, 0), 200);
        EXPECT_EQ(AreaSample(r.maskData, r.maskRowBytes, 1, 0, 1, 1, 0), 255);
        EXPECT_EQ(AreaSample(r.maskData, r.maskRowBytes, 1, 0, 0, 1, 0), 0);
        return FILTER_OK;
    });
}

// Asking for a mask without a selection isn't an error: the call succeeds and maskData stays null.
// A plug-in has to look at the pointer or at haveMask, not just at the result.
TEST_F(HostRequestTest, NoSelectionMeansNoMaskData) {
    RunStart([](FilterRecord& r) {
        EXPECT_EQ(r.haveMask, 0);
        EXPECT_EQ(r.filterCase, FILTER_CASE_FLAT_NO_SELECTION);
        r.maskRect = {0, 0, 2, 2};
        EXPECT_EQ(r.advanceState(), FILTER_OK);
        EXPECT_EQ(r.maskData, nullptr);
        return FILTER_OK;
    });
}

// Three colour planes are numbered 0 to 2, so transparency is plane 3 and is requested like the
// others. It also raises the plane count to 4 and selects another filter case.
TEST_F(HostRequestTest, TransparencyIsThePlaneAfterTheColours) {
    doc = PatternDocument(3, 2, 3, 8, true);
    RunStart([](FilterRecord& r) {
        EXPECT_EQ(r.planes, 4);
        EXPECT_EQ(r.filterCase, FILTER_CASE_EDITABLE_TRANSPARENCY_NO_SELECTION);
        SetIn(r, {0, 0, 1, 1}, 3, 3);
        EXPECT_EQ(r.advanceState(), FILTER_OK);
        EXPECT_EQ(InSample(r, 0, 0, 0), Pattern(0, 0, 3));
        return FILTER_OK;
    });
}

TEST_F(HostRequestTest, ThirtyTwoBitRectanglesReachBeyond32767) {
    doc = PatternDocument(40000, 2, 1);
    RunStart([](FilterRecord& r) {
        // The 16-bit fields can't hold 40000 and are capped at 32767 rather than wrapped to a
        // negative number. The true size is in the 32-bit fields.
        EXPECT_EQ(r.imageSize.h, 32767);
        EXPECT_EQ(r.filterRect.right, 32767);
        if (!r.bigDocumentData) {
            ADD_FAILURE() << "no r.bigDocumentData";
            return FILTER_OK;
        }
        EXPECT_EQ(r.bigDocumentData->filterRect32.right, 40000);
        EXPECT_EQ(r.bigDocumentData->imageSize32.h, 40000);
        // Setting this flag makes the host read inRect32 in place of the 16-bit rectangle. The
        // plane range still comes from the ordinary fields of the record.
        r.bigDocumentData->pluginUsing32BitCoordinates = 1;
        r.bigDocumentData->inRect32 = {1, 39990, 2, 40000};
        r.inLoPlane = r.inHiPlane = 0;
        EXPECT_EQ(r.advanceState(), FILTER_OK);
        EXPECT_EQ(InSample(r, 0, 0, 0), Pattern(39990, 1, 0));
        // The area starts at column 39990, so its column 9 is 39999, the last one of the image.
        EXPECT_EQ(InSample(r, 0, 9, 0), Pattern(39999, 1, 0));
        // An empty rectangle withdraws the request before the stage returns.
        r.bigDocumentData->inRect32 = {};
        return FILTER_OK;
    });
}

// A host without the block leaves the pointer null, and the plain 16-bit rectangle must then work
// by itself. Area column 1 of a request starting at column 4 is document column 5.
TEST_F(HostRequestTest, WithoutTheBigDocumentBlockRectanglesAreSixteenBit) {
    options.without.insert(HostFeature::BigDocument);
    RunStart([](FilterRecord& r) {
        EXPECT_EQ(r.bigDocumentData, nullptr);
        SetIn(r, {0, 4, 1, 6}, 0, 0);
        EXPECT_EQ(r.advanceState(), FILTER_OK);
        EXPECT_EQ(InSample(r, 0, 1, 0), Pattern(5, 0, 0));
        return FILTER_OK;
    });
}

}  // namespace
}  // namespace FilterHost::Testing
