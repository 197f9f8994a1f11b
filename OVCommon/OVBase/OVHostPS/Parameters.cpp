/*
 * Answers the parameter set's questions by passing them on to its host, which must outlive the
 * set's use; one scale serves both axes.
 */
#include "OVHostPS/Parameters.h"

#include "OVHostPS/Host.h"

namespace OV::Host::PS {

Parameters::Parameters(Host* owner) : host(owner) {}

Parameters::~Parameters() = default;

bool Parameters::HasDependentParams() const { return host->HasDependentParams(); }

void Parameters::UpdateDependentParams(uint64_t index) { host->UpdateDependentParams(*this, index); }

void Parameters::GetScale(float& scaleX, float& scaleY) const {
    scaleX = host->Scale();
    scaleY = scaleX;
}

}  // namespace OV::Host::PS
