#pragma once

#include "OVHostPS/Host.h"
#include "OVHostPS/Parameters.h"
#include "Zindle/Render/BubbleRenderer.h"
#include "Zindle/Settings/BubbleParameters.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <string>
#include <utility>

namespace Zindle {

// The speech-balloon effect over a host class: its settings and what it can process. Its
// renderer keeps the bubble's text layout and the cells that neighbouring tiles share, from one
// tile to the next, and asks the host whether the user cancelled while it draws a tile. A filter
// run whose text does not fit its balloon tells the host so in a warning.
template <class HOST>
class ZindlePlugin : public HOST {
public:
    ~ZindlePlugin() override = default;

    void DefineParameters(OV::Host::PS::Parameters& set) override { BubbleParameters::Define(set); }

    // After a filter run: the words its text box had no room for.
    void DoStart() override {
        HOST::DoStart();
        if (this->result && *this->result == 0 && this->parameters)
            WarnOfHiddenText(BubbleSettings::FromParameters(*this->parameters));
    }

    // A filter run or a preview starts: cells kept from an earlier one are let go, and the
    // document a growing balloon stays inside is the filter rectangle at scale 1.
    std::pair<double, double> PrepareRender(OV::Host::PS::Parameters&, const OV::Host::PS::Rect&) override {
        renderer_.Reset();
        const OV::Host::PS::Rect filter = this->GetFilterRect();
        if (!filter.IsEmpty())
            renderer_.SetDocument(
                {int64_t(filter.right) - filter.left, int64_t(filter.bottom) - filter.top, filter.left, filter.top});
        return {0.0, 0.0};
    }

    // Draws the bubble over the tile at the host's current drawing scale, from the settings
    // read once for the tile.
    void Render(OV::Host::PS::Parameters& set, OV::Host::PS::ImageBuffer& in, OV::Host::PS::ImageBuffer& out,
                OV::Host::PS::ImageBuffer&, OV::Host::PS::ImageBuffer*) override {
        renderer_.Render(BubbleSettings::FromParameters(set), in, out, this->Scale());
    }

    // Gray documents are filtered in a gray working mode.
    bool SupportsGray() override { return true; }

    // The text of settings laid out as the last render drew it.
    const BubbleText& TextOf(const BubbleSettings& settings) { return renderer_.TextOf(settings); }

private:
    void WarnOfHiddenText(const BubbleSettings& settings) {
        const std::string warning = renderer_.TextOf(settings).FitWarning();
        if (!warning.empty())
            this->ReportWarning(warning);
    }

    BubbleRenderer renderer_{[this] { this->CheckAbort(false); }};
};

}  // namespace Zindle
