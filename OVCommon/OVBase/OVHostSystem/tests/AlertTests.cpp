#include "OVHostSystem/Alert.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace OV::Host::System;

struct LayoutCase {
    unsigned style;
    const char* defaultButton;
    const char* alternateButton;
    const char* otherButton;
    AlertPanel panel;
};

TEST(AlertLayout, StyleBitsGiveButtonsAndPanel) {
    // 0x0085 is 0x80 + 0x04 + 0x01: 0x04 adds Cancel, while 0x80 adds Don't Save and turns the OK
    // of 0x01 into Save. The top digit is not a set of independent flags: 0x2001 is Critical, yet
    // 0x3001 is Warning.
    const LayoutCase cases[] = {
        {0x0001, "OK", "", "", AlertPanel::Informational},
        {0x0005, "OK", "", "Cancel", AlertPanel::Informational},
        {0x0002, "Yes", "No", "", AlertPanel::Informational},
        {0x0006, "Yes", "No", "Cancel", AlertPanel::Informational},
        {0x0085, "Save", "Don't Save", "Cancel", AlertPanel::Informational},
        {0x0082, "Yes", "Don't Save", "", AlertPanel::Informational},
        {0x0181, "Revert", "Don't Save", "", AlertPanel::Informational},
        {0x0101, "Revert", "", "", AlertPanel::Informational},
        {0x1001, "OK", "", "", AlertPanel::Warning},
        {0x2001, "OK", "", "", AlertPanel::Critical},
        {0x3001, "OK", "", "", AlertPanel::Warning},
        {0x4001, "OK", "", "", AlertPanel::Warning},
        {0xC001, "OK", "", "", AlertPanel::Informational},
        {0xE001, "OK", "", "", AlertPanel::Critical},
    };
    for (const auto& c : cases) {
        // A failing row is named by its style in decimal, so 0x0085 shows as 133.
        SCOPED_TRACE(c.style);
        const auto layout = AlertLayoutFor(c.style);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->defaultButton, c.defaultButton);
        EXPECT_EQ(layout->alternateButton, c.alternateButton);
        EXPECT_EQ(layout->otherButton, c.otherButton);
        EXPECT_EQ(layout->panel, c.panel);
    }
}

TEST(AlertLayout, StyleWithoutButtonsShowsNothing) {
    EXPECT_FALSE(AlertLayoutFor(0).has_value());
    // 0x04 and 0x80 only add to a button from 0x01 or 0x02; alone they give no layout.
    EXPECT_FALSE(AlertLayoutFor(0x2084).has_value());
    testing::internal::CaptureStderr();
    EXPECT_EQ(Alert("text", "caption", 0), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Alert, WithoutToolkitWritesCaptionAndMessageVerbatim) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Alert("100% done %s %d", "Error", kAlertOk | kAlertCritical), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: 100% done %s %d\n");
}

// What the installed alert window was last shown.
struct ShownAlert {
    std::string message;
    std::string caption;
    AlertLayout layout;
};
ShownAlert shown;

std::optional<int> AnsweringWindow(const std::string& message, const std::string& caption, const AlertLayout& layout) {
    shown = {message, caption, layout};
    return kAnswerAlternate;
}

std::optional<int> WindowWithoutDisplay(const std::string&, const std::string&, const AlertLayout&) {
    return std::nullopt;
}

// The installed window for the rest of a test; none again after it.
struct InstalledWindow {
    explicit InstalledWindow(AlertWindow window) { SetAlertWindow(window); }
    ~InstalledWindow() { SetAlertWindow(nullptr); }
};

TEST(Alert, AnInstalledWindowShowsTheAlertAndGivesItsAnswer) {
    const InstalledWindow installed(&AnsweringWindow);
    shown = {};
    testing::internal::CaptureStderr();
    EXPECT_EQ(Alert("Save the preset?", "Zindle", kAlertYesNo | kAlertCancel | kAlertWarning), kAnswerAlternate);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(shown.message, "Save the preset?");
    EXPECT_EQ(shown.caption, "Zindle");
    EXPECT_EQ(shown.layout.defaultButton, "Yes");
    EXPECT_EQ(shown.layout.alternateButton, "No");
    EXPECT_EQ(shown.layout.otherButton, "Cancel");
    EXPECT_EQ(shown.layout.panel, AlertPanel::Warning);
}

TEST(Alert, AWindowThatCannotBeShownLeavesTheAlertToStandardError) {
    const InstalledWindow installed(&WindowWithoutDisplay);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Alert("text", "caption", kAlertOk), kAnswerOther);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "caption: text\n");
}

TEST(Alert, AStyleWithoutButtonsReachesNoWindow) {
    const InstalledWindow installed(&AnsweringWindow);
    shown = {};
    EXPECT_EQ(Alert("text", "caption", 0), kAnswerOther);
    EXPECT_EQ(shown.message, "");
}

}  // namespace
