// The toolkit started once for the dialog tests, on the private display of the GUI tests. A
// validator's "Input error" box is never shown modally here: a test that expects one catches it.

#include "OVHostParam_wxUI/Validators/ParamValidator.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/init.h>
#include <wx/log.h>

namespace {

class TestApp : public wxApp {};

class ToolkitEnvironment : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(wxInitialize()) << "the toolkit needs a display";
        // The toolkit's own error reports go to standard error, never into a modal box.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        // A failed toolkit assertion fails the test instead of opening a modal box.
        wxSetAssertHandler(
            [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& message) {
                ADD_FAILURE_AT(file.utf8_str(), line) << func << ": " << cond << " " << message;
            });
        wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);  // as the dialog runner sets it
        OV::Host::Param::ParamValidator::showMessage = [](const wxString& message, const wxString&, long, wxWindow*) {
            ADD_FAILURE() << "unexpected message box: " << message;
            return int(wxOK);
        };
    }
    void TearDown() override { wxUninitialize(); }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);
