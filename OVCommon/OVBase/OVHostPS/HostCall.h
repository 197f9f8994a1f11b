#pragma once

#include "FilterAPI/FilterTypes.h"
#include "OVHostPS/CurrentCall.h"
#include "OVHostPS/HostLock.h"

namespace OV::Host::PS {

// One call into the host's procedures and suites, made while holding the call's host lock.
// Each call takes the lock on its own, so calls never nest inside one another's hold.
class HostCall {
public:
    template <class Call>
    static auto Locked(Call&& call) {
        HostLock::Scope lock(CurrentHostLock);
        return call();
    }

    // A get that delivers into a temporary, so value changes only when the host answers 0.
    template <class Value, class Get>
    static FilterResult LockedGet(Value& value, Get&& get) {
        Value delivered{};
        FilterResult status = Locked([&] { return get(&delivered); });
        if (status == FILTER_OK)
            value = delivered;
        return status;
    }
};

}  // namespace OV::Host::PS
