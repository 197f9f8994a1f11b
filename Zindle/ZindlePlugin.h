#pragma once

#include "OVHostPS/Host.h"
#include "OVHostPS/Parameters.h"
#include "Zindle/Render/BubbleRenderer.h"
#include "Zindle/Settings/BubbleParameters.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <utility>

// The speech-balloon effect over a host class: its settings and what it can process. Its
// renderer keeps the bubble's text layout and the cells that neighbouring tiles share, from one
// tile to the next, and asks the host whether the user cancelled while it draws a tile.
template <class HOST>
class ZindlePlugin : public HOST {
public:
    ~ZindlePlugin() override = default;

    void DefineParameters(OV::Host::PS::Parameters& set) override { BubbleParameters::Define(set); }

    // A filter run or a preview starts: cells kept from an earlier one are let go.
    std::pair<double, double> PrepareRender(OV::Host::PS::Parameters&, const OV::Host::PS::Rect&) override {
        renderer_.Reset();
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

private:
    BubbleRenderer renderer_{[this] { this->CheckAbort(false); }};
};
