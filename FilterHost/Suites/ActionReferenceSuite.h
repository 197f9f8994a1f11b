#pragma once

#include "FilterAPI/FilterDescriptors.h"
#include "FilterHost/Base/HostLog.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace FilterHost {

// One part of a reference: a property (key) of a class, or an enumerated item of a class.
struct ReferencePart {
    enum class Form { Property, Enumerated };
    Form form = Form::Property;
    FilterFourCC desiredClass = 0;
    FilterFourCC key = 0;    // property
    FilterFourCC type = 0;   // enumerated
    FilterFourCC value = 0;  // enumerated
    bool operator==(const ReferencePart&) const = default;
};

// The action reference suite: references the plug-in builds part by part and hands to the
// control suite. An unknown token answers FILTER_ERR_PARAM.
class ActionReferenceSuite {
public:
    using Reference = std::vector<ReferencePart>;

    explicit ActionReferenceSuite(HostLog& log) : log_(log) {}
    ActionReferenceSuite(const ActionReferenceSuite&) = delete;
    ActionReferenceSuite& operator=(const ActionReferenceSuite&) = delete;

    static const FilterActionReferenceSuite* Table();
    HostLog& Log() { return log_; }

    FilterActionReference Make();
    FilterResult Free(FilterActionReference token);
    FilterResult Add(FilterActionReference token, const ReferencePart& part);
    // The parts of a live reference, or null.
    const Reference* Find(FilterActionReference token) const;

    // References the plug-in never freed (they are dropped).
    std::vector<std::string> EndRun();

private:
    HostLog& log_;
    std::unordered_map<const void*, std::unique_ptr<Reference>> live_;
};

}  // namespace FilterHost
