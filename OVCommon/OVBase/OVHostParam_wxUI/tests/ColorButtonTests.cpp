// The colour button: its swatch, and a click through the host's colour picker into the
// parameter, with the conversions to and from the picker's bytes.

#include "FilterAPI/FilterRecord.h"
#include "OVHostPS/CurrentCall.h"
#include "OVHostParam_wxUI/Controls/ColorButton.h"
#include "OVHostParam_wxUI/Controls/ColorPicker.h"
#include "OVHostParam_wxUI/tests/DialogTestSupport.h"
#include "OVHostParam_wxUI/tests/ParamTestDialog.h"
#include "OVHostParam_wxUI/tests/ShownTestDialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <array>
#include <cstring>
#include <optional>

namespace {

using namespace OV::Host::Param;
using namespace OV::Host::Param::Testing;

// Samples the centre of the button's normal bitmap, away from whatever is drawn along its edge. It
// reads the label bitmap rather than the screen, so no paint has to happen first.
std::array<int, 3> SwatchPixel(const ColorButton& button) {
    const wxImage image = button.GetBitmapLabel().ConvertToImage();
    const int x = image.GetWidth() / 2;
    const int y = image.GetHeight() / 2;
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// The host's picker: records what the plug-in asked and answers as told.
struct FakePicker {
    // Pick is called through a plain function pointer and gets no instance, so it finds the fake
    // through this pointer. For that reason only one FakePicker may exist at a time.
    static inline FakePicker* current = nullptr;

    FilterRecord record{};
    // Stays empty until Pick runs, so it also tells whether the picker was reached at all.
    std::optional<FilterColorServicesInfo> asked;
    std::string prompt;
    std::array<int16_t, 3> answer{};
    FilterResult result = FILTER_OK;

    FakePicker() {
        current = this;
        record.colorServices = &Pick;
        OV::Host::PS::CurrentFilterRecord = &record;
    }
    ~FakePicker() {
        OV::Host::PS::CurrentFilterRecord = nullptr;
        current = nullptr;
    }
    FakePicker(const FakePicker&) = delete;
    FakePicker& operator=(const FakePicker&) = delete;

    static FilterResult Pick(FilterColorServicesInfo* info) {
        // Copied before the answer is written below, so asked keeps the components as the plug-in
        // sent them.
        current->asked = *info;
        const uint8_t* p = info->selectorParameter.pickerPrompt;
        // The prompt is a Pascal string: p[0] holds the length and the text starts at p + 1, with
        // no terminator to rely on.
        current->prompt.assign(reinterpret_cast<const char*>(p + 1), p[0]);
        // A cancelled or failed pick leaves the caller's components as they came. On success three
        // values are written and the fourth component is untouched.
        if (current->result == FILTER_OK)
            std::memcpy(info->colorComponents, current->answer.data(), sizeof current->answer);
        return current->result;
    }
};

class ColorButtonTest : public testing::Test, public ShownTestDialog {
protected:
    // The flag is static and shared by every ColorButton, so a test that sets it would turn the
    // swatches of later tests gray.
    ~ColorButtonTest() override { ColorButton::grayDocument = false; }

    void Click() { Command(*dialog->fillButton, wxEVT_BUTTON); }
};

TEST(ColorButtonClass, IsRegisteredWithTheToolkitAndStartsWhite) {
    const wxClassInfo* info = wxClassInfo::FindClass("ColorButton");
    ASSERT_NE(info, nullptr);
    std::unique_ptr<wxObject> made(info->CreateObject());
    auto* button = dynamic_cast<ColorButton*>(made.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->red, 1.0);
    EXPECT_EQ(button->green, 1.0);
    EXPECT_EQ(button->blue, 1.0);
}

TEST_F(ColorButtonTest, TheSwatchShowsTheColourOrOnAGrayDocumentItsLuminance) {
    // Each channel is the fraction times 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153.
    EXPECT_EQ(SwatchPixel(*dialog->fillButton), (std::array<int, 3>{51, 102, 153}));
    ColorButton::grayDocument = true;
    dialog->TransferDataToWindow();
    EXPECT_EQ(SwatchPixel(*dialog->fillButton), (std::array<int, 3>{91, 91, 91}));
    EXPECT_EQ(params.GetColor(FillParam), (Color{0.2, 0.4, 0.6}));  // the parameter keeps its colour
    const wxSize size = dialog->fillButton->GetSize();
    EXPECT_EQ(dialog->fillButton->GetBitmapPressed().GetSize(), size);
    EXPECT_TRUE(dialog->fillButton->GetBitmapDisabled().IsOk());
    EXPECT_TRUE(dialog->fillButton->GetBitmapCurrent().IsOk());
    EXPECT_TRUE(dialog->fillButton->GetBitmapFocus().IsOk());
}

TEST_F(ColorButtonTest, APickedColourGoesThroughTheHostsBytesIntoTheParameter) {
    // 0.5 has no exact byte: 0.5 * 255 is 127.5, which is cut to 127. The test can therefore see
    // the loss of a trip through the picker.
    params.entries[FillParam].value.SetColor({0.5, 1.0, 0.0});
    dialog->TransferDataToWindow();
    FakePicker picker;
    picker.answer = {127, 255, 0};
    Click();
    ASSERT_TRUE(picker.asked);
    EXPECT_EQ(picker.asked->infoSize, 56);
    EXPECT_EQ(picker.asked->selector, FILTER_COLOR_CHOOSE);
    EXPECT_EQ(picker.asked->sourceSpace, FILTER_SPACE_RGB);
    EXPECT_EQ(picker.asked->resultSpace, FILTER_SPACE_RGB);
    EXPECT_EQ(std::vector<int16_t>(picker.asked->colorComponents, picker.asked->colorComponents + 4),
              (std::vector<int16_t>{127, 255, 0, 0}));
    EXPECT_EQ(picker.prompt, "Choose Color");
    // 127 / 255 computed in float and widened to double, hence the odd digits. Picking the very
    // colour that was offered still moves red from 0.5 to about 0.498.
    EXPECT_EQ(params.GetColor(FillParam), (Color{0.49803921580314636, 1.0, 0.0}));
    EXPECT_EQ(params.undoGroups.size(), 1u);
    EXPECT_EQ(dialog->preview->refreshes, 1);
    EXPECT_EQ(SwatchPixel(*dialog->fillButton), (std::array<int, 3>{127, 255, 0}));
}

TEST_F(ColorButtonTest, AForeignHostsBytesOutsideTheRangeAreClamped) {
    FakePicker picker;
    // 300 is taken as 255 and gives 1.0, -7 is taken as 0 and gives 0.0, and 128 is in range and
    // becomes 128 / 255 in float.
    picker.answer = {300, -7, 128};
    Click();
    EXPECT_EQ(params.GetColor(FillParam), (Color{1.0, 0.0, double(128.0f / 255.0f)}));
}

TEST_F(ColorButtonTest, ACancelledPickerOrNoFilterCallChangesNothing) {
    {
        FakePicker picker;
        // The inner scope matters: when the picker goes, its destructor clears the current filter
        // record, which sets up the second click.
        picker.result = FILTER_ERR_CANCEL;
        Click();
        EXPECT_TRUE(picker.asked);
    }
    Click();  // no filter record is current
    EXPECT_EQ(params.GetColor(FillParam), (Color{0.2, 0.4, 0.6}));
    EXPECT_EQ(dialog->fillButton->red, 0.2);
    EXPECT_TRUE(params.undoGroups.empty());
    EXPECT_EQ(dialog->preview->refreshes, 0);
}

TEST(PickColor, WithoutColourServicesTheColourStays) {
    // Value-initialised, so colorServices is null: there is a filter call, but its host offers no
    // picker.
    FilterRecord record{};
    OV::Host::PS::CurrentFilterRecord = &record;
    Color color{0.1, 0.2, 0.3};
    EXPECT_EQ(PickColor(color), FILTER_ERR_HOST_CAPABILITY);
    EXPECT_EQ(color, (Color{0.1, 0.2, 0.3}));
    // The record is a local, so the global pointer must be cleared before it goes out of scope.
    // The checks above are EXPECTs, so this line is reached even when one fails.
    OV::Host::PS::CurrentFilterRecord = nullptr;
}

TEST(ColorByte, TruncatesAndKeepsTheLowEightBits) {
    EXPECT_EQ(ColorByte(1.0), 255);
    EXPECT_EQ(ColorByte(0.5), 127);
    EXPECT_EQ(ColorByte(0.0), 0);
    EXPECT_EQ(ColorByte(1.5), 382 & 0xFF);
    EXPECT_EQ(ColorByte(-1.0), -255 & 0xFF);
    EXPECT_EQ(ColorByte(std::nan("")), 0);
    EXPECT_EQ(ColorByte(1e300), 0);
}

}  // namespace
