// Starts the toolkit once for a test program that makes real windows or draws (fonts, graphics
// contexts and image files need it).

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/image.h>
#include <wx/init.h>

namespace {

class ToolkitEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        wxApp::SetInstance(new wxApp);
        int argc = 1;
        char name[] = "ToolkitTests";
        char* argv[] = {name, nullptr};
        // Counted, as the dialog runner and the plug-in count their own starts: their last stop must
        // not clean the toolkit up under the test program.
        ASSERT_TRUE(wxInitialize(argc, argv)) << "the toolkit needs a display";
        wxInitAllImageHandlers();
        // A failed toolkit assertion fails the test instead of opening a modal box.
        wxSetAssertHandler(
            [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& message) {
                ADD_FAILURE_AT(file.utf8_str(), line) << func << ": " << cond << " " << message;
            });
    }

    void TearDown() override { wxUninitialize(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace
