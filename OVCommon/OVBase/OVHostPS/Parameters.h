#pragma once

#include "OVParam/Parameters.h"

#include <cstdint>

namespace OV::Host::PS {

class Host;

// Over the host-free model OV::Host::Param::Parameters (OVParam/Parameters.h).
// The parameter set of the Photoshop host: asks its host about dependent entries and the
// current drawing scale. A copy keeps the source's host.
class Parameters : public OV::Host::Param::Parameters {
public:
    explicit Parameters(Host* owner);
    Parameters(const Parameters&) = default;
    Parameters& operator=(const Parameters&) = default;
    ~Parameters() override;

    bool HasDependentParams() const override;
    void UpdateDependentParams(uint64_t index) override;
    void GetScale(float& scaleX, float& scaleY) const override;

    Host* host;  // not owned
};

}  // namespace OV::Host::PS
