#pragma once

#include "OVHostPS/Host.h"
#include "OVHostPS/Parameters.h"
#include "Zindle/BubbleParameters.h"

#include <stdexcept>
#include <utility>

// The speech-balloon effect over a host class: its settings and what it can process.
template <class HOST>
class ZindlePlugin : public HOST {
public:
    ~ZindlePlugin() override = default;

    void DefineParameters(OV::Host::PS::Parameters& set) override { BubbleParameters::Define(set); }

    // The bubble needs nothing computed ahead of a render.
    std::pair<double, double> PrepareRender(OV::Host::PS::Parameters&, const OV::Host::PS::Rect&) override
    {
        return {0.0, 0.0};
    }

    // Drawing the bubble into a tile is not built yet: until it is, a render fails with this
    // error, which the entry reports to the host. No stage renders before the filter run exists.
    void Render(OV::Host::PS::Parameters&, OV::Host::PS::ImageBuffer&, OV::Host::PS::ImageBuffer&,
                OV::Host::PS::ImageBuffer&, OV::Host::PS::ImageBuffer*) override
    {
        throw std::logic_error("bubble rendering is not built yet");
    }

    // Gray documents are filtered in a gray working mode.
    bool SupportsGray() override { return true; }
};
