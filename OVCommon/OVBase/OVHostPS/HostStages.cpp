#include "OVHostPS/Host.h"

#include <stdexcept>

// The stage operations are built with the filter run; until then each reports honestly that
// it is missing, through the host's error string.
namespace OV::Host::PS {

void Host::DoParameters() {
    throw std::runtime_error("parameters is not available in this build");
}

void Host::DoPrepare() {
    throw std::runtime_error("prepare is not available in this build");
}

void Host::DoStart() {
    throw std::runtime_error("start is not available in this build");
}

void Host::DoContinue() {
    throw std::runtime_error("continue is not available in this build");
}

void Host::DoFinish() {
    throw std::runtime_error("finish is not available in this build");
}

}  // namespace OV::Host::PS
