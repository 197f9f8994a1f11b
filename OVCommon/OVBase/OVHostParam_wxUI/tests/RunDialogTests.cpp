// The dialog runner with a real toolkit (under a private X display).

#include "OVHostPS/Testing/FakeHost.h"
#include "OVHostParam_wxUI/RunDialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include <stdexcept>

namespace {

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;

class TestApp : public wxApp {};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

namespace {

// A dialog that ends itself with answer as soon as its loop runs, noting what it saw.
struct EndingDialog {
    int answer;
    bool hostHeld = false;
    bool centred = false;

    DialogFactory Factory() {
        return [this](Host& host, Parameters&, wxWindow* parent) {
            EXPECT_EQ(parent, nullptr);
            auto* dialog = new wxDialog(nullptr, wxID_ANY, "test");
            dialog->CallAfter([this, dialog, &host] {
                hostHeld = host.hostLock.MainHolds();
                dialog->EndModal(answer);
            });
            return dialog;
        };
    }
};

TEST(RunDialog, OnlyOkConfirmsAndTheHostIsHeldWhileTheDialogRuns) {
    for (int answer : {wxID_OK, wxID_CANCEL, wxID_CLOSE}) {
        SCOPED_TRACE(answer);
        AttachedHost attached;
        auto set = attached.host.NewParameters();
        EndingDialog dialog{answer};
        EXPECT_EQ(RunDialog(attached.host, *set, dialog.Factory()), answer == wxID_OK);
        EXPECT_TRUE(dialog.hostHeld);
        EXPECT_FALSE(attached.host.hostLock.MainHolds());
        EXPECT_EQ(wxTheApp, nullptr);  // the toolkit reference was dropped: nothing else held one
    }
}

TEST(RunDialog, AFailingFactoryReleasesTheHostAndTheToolkit) {
    AttachedHost attached;
    auto set = attached.host.NewParameters();
    const DialogFactory failing = [](Host&, Parameters&, wxWindow*) -> wxDialog* {
        throw std::runtime_error("no dialog");
    };
    EXPECT_THROW(RunDialog(attached.host, *set, failing), std::runtime_error);
    EXPECT_FALSE(attached.host.hostLock.MainHolds());
    EXPECT_EQ(wxTheApp, nullptr);
    // And the toolkit starts again for the next dialog.
    EndingDialog dialog{wxID_OK};
    EXPECT_TRUE(RunDialog(attached.host, *set, dialog.Factory()));
}

}  // namespace
