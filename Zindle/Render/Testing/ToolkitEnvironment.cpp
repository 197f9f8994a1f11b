// Starts the toolkit once for the tests that draw: fonts and graphics contexts need it.

#include <wx/app.h>
#include <wx/init.h>

#include <gtest/gtest.h>

namespace {

class ToolkitEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        wxApp::SetInstance(new wxApp);
        int argc = 1;
        char name[] = "BubbleDrawingTests";
        char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "the toolkit needs a display";
    }

    void TearDown() override { wxEntryCleanup(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace
