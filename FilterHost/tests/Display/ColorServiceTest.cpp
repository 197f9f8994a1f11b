#include "FilterHost/Display/ColorService.h"
#include "FilterHost/Testing/HostFixture.h"

#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <optional>

namespace FilterHost {
namespace {

// "Choose Color" as the plug-in passes it: a length byte, then the text.
constexpr uint8_t kPrompt[] =
    "\x0c"
    "Choose Color";

FilterColorServicesInfo Choose(std::array<int16_t, 3> rgb, int16_t resultSpace = FILTER_SPACE_RGB) {
    FilterColorServicesInfo info{};
    info.infoSize = int32_t(sizeof info);
    info.selector = FILTER_COLOR_CHOOSE;
    info.sourceSpace = FILTER_SPACE_RGB;
    info.resultSpace = resultSpace;
    std::copy(rgb.begin(), rgb.end(), info.colorComponents);
    info.selectorParameter.pickerPrompt = kPrompt;
    return info;
}

class ColorServiceTest : public Testing::HostFixture {
protected:
    // The answer of the colour services to info in the start stage, with info as they left it.
    // The service joins the host at the first question, with the options as they are then.
    FilterResult Ask(FilterColorServicesInfo& info, bool displaySeen = true) {
        if (!service)
            service.emplace(Host(), options, log, displaySeen);
        FilterResult answer = 1;
        RunStart([&](FilterRecord& r) {
            answer = r.colorServices(&info);
            return FILTER_OK;
        });
        return answer;
    }

    std::optional<ColorService> service;
};

TEST_F(ColorServiceTest, PickColorAnswersWithoutAWindow) {
    options.pickColor = "10,20,30";
    FilterColorServicesInfo info = Choose({1, 2, 3});
    EXPECT_EQ(Ask(info), FILTER_OK);
    EXPECT_THAT(info.colorComponents, testing::ElementsAre(10, 20, 30, 0));
}

TEST_F(ColorServiceTest, TheAnswerComesInTheResultSpace) {
    options.pickColor = "255,255,255";
    FilterColorServicesInfo info = Choose({0, 0, 0}, FILTER_SPACE_LAB);
    EXPECT_EQ(Ask(info), FILTER_OK);
    EXPECT_THAT(info.colorComponents, testing::ElementsAre(255, 128, 128, 0));
}

TEST_F(ColorServiceTest, PickColorCancelAnswersAsACancelledPicker) {
    options.pickColor = "cancel";
    FilterColorServicesInfo info = Choose({1, 2, 3});
    EXPECT_EQ(Ask(info), FILTER_ERR_CANCEL);
    EXPECT_THAT(info.colorComponents, testing::ElementsAre(1, 2, 3, 0));
}

TEST_F(ColorServiceTest, WithoutColorPickerThereIsNoCallback) {
    options.without = {HostFeature::ColorPicker};
    ColorService colors(Host(), options, log, true);
    RunStart([](FilterRecord& r) {
        EXPECT_EQ(r.colorServices, nullptr);
        return FILTER_OK;
    });
}

TEST_F(ColorServiceTest, RecordsTheHostCannotServeAreRefused) {
    options.pickColor = "10,20,30";
    struct Case {
        const char* change;
        std::function<void(FilterColorServicesInfo&)> apply;
        FilterResult answer;
    };
    const Case cases[] = {
        {"component above 255", [](FilterColorServicesInfo& i) { i.colorComponents[1] = 256; }, FILTER_ERR_PARAM},
        {"negative component", [](FilterColorServicesInfo& i) { i.colorComponents[2] = -1; }, FILTER_ERR_PARAM},
        {"size", [](FilterColorServicesInfo& i) { i.infoSize = 48; }, FILTER_ERR_PARAM},
        {"space", [](FilterColorServicesInfo& i) { i.resultSpace = 9; }, FILTER_ERR_PARAM},
        {"convert", [](FilterColorServicesInfo& i) { i.selector = FILTER_COLOR_CONVERT; }, FILTER_ERR_HOST_CAPABILITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        FilterColorServicesInfo info = Choose({1, 2, 3});
        c.apply(info);
        FilterColorServicesInfo before = info;
        EXPECT_EQ(Ask(info), c.answer);
        EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << "the record changed";
    }
}

// On the host's private display nobody could answer the chooser: refused, nothing shown.
TEST_F(ColorServiceTest, NoChooserOnADisplayNobodySees) {
    FilterColorServicesInfo info = Choose({1, 2, 3});
    EXPECT_EQ(Ask(info, false), FILTER_ERR_HOST_CAPABILITY);
}

}  // namespace
}  // namespace FilterHost
