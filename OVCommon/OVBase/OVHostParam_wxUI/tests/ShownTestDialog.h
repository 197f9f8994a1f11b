#pragma once

#include "OVHostParam_wxUI/tests/ParamTestDialog.h"
#include "OVParam/Parameters.h"

namespace OV::Host::Param::Testing {

// The test dialog over a fresh test set, shown (not modal), deleted with the fixture.
struct ShownTestDialog {
    ShownTestDialog() { dialog->Show(); }
    ~ShownTestDialog() { delete dialog; }
    ShownTestDialog(const ShownTestDialog&) = delete;
    ShownTestDialog& operator=(const ShownTestDialog&) = delete;

    Parameters params = MakeTestParameters();
    ParamTestDialog* dialog = new ParamTestDialog(params);
};

}  // namespace OV::Host::Param::Testing
