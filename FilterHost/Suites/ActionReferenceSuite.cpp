#include "FilterHost/Suites/ActionReferenceSuite.h"

#include "FilterHost/Base/CallbackGuard.h"
#include "FilterHost/Descriptors/FourCharCode.h"

namespace FilterHost {

namespace {

using Guard = CallbackGuard<ActionReferenceSuite>;
using Suite = ActionReferenceSuite;
constexpr FilterResult kNoHost = FILTER_ERR_HOST_CAPABILITY;

FilterResult Make(FilterActionReference* reference) {
    return Guard::Run(
        "actionReference.make", kNoHost, [] { return std::string(); },
        [=](Suite& suite) {
            if (!reference)
                return FilterResult(FILTER_ERR_PARAM);
            *reference = suite.Make();
            return FilterResult(FILTER_OK);
        });
}

FilterResult Free(FilterActionReference reference) {
    return Guard::Run(
        "actionReference.free", kNoHost, [=] { return Guard::Describe(reference); },
        [=](Suite& suite) { return suite.Free(reference); });
}

FilterResult PutProperty(FilterActionReference reference, FilterFourCC desiredClass, FilterFourCC key) {
    return Guard::Run(
        "actionReference.putProperty", kNoHost,
        [=] {
            return Guard::Describe(reference) + ", " + FourCharCode::Describe(desiredClass) + ", " +
                   FourCharCode::Describe(key);
        },
        [=](Suite& suite) {
            // The enumerated fields stay 0. Parts are compared field by field, so the control
            // suite recognises its query only if unused fields agree.
            return suite.Add(reference, {ReferencePart::Form::Property, desiredClass, key, 0, 0});
        });
}

FilterResult PutEnumerated(FilterActionReference reference, FilterFourCC desiredClass, FilterFourCC type,
                           FilterFourCC value) {
    return Guard::Run(
        "actionReference.putEnumerated", kNoHost,
        [=] {
            return Guard::Describe(reference) + ", " + FourCharCode::Describe(desiredClass) + ", " +
                   FourCharCode::Describe(type) + ", " + FourCharCode::Describe(value);
        },
        [=](Suite& suite) {
            // Here the key is the unused field and stays 0 for the same comparison.
            return suite.Add(reference, {ReferencePart::Form::Enumerated, desiredClass, 0, type, value});
        });
}

// Matched to the fields of FilterActionReferenceSuite by position, so the order matters.
const FilterActionReferenceSuite kTable{Make, Free, PutProperty, PutEnumerated};

}  // namespace

const FilterActionReferenceSuite* ActionReferenceSuite::Table() { return &kTable; }

// The token is the address of the new, empty list. It is taken before the move into live_, which
// leaves reference null.
FilterActionReference ActionReferenceSuite::Make() {
    auto reference = std::make_unique<Reference>();
    auto token = reinterpret_cast<FilterActionReference>(reference.get());
    live_.emplace(token, std::move(reference));
    return token;
}

FilterResult ActionReferenceSuite::Free(FilterActionReference token) {
    // Nothing is erased for null, an unknown token or a second free; each is logged as a problem.
    if (live_.erase(token) == 0) {
        log_.Problem("actionReference.free of " + Guard::Describe(token) + ", which is not a live reference");
        return FILTER_ERR_PARAM;
    }
    return FILTER_OK;
}

FilterResult ActionReferenceSuite::Add(FilterActionReference token, const ReferencePart& part) {
    auto found = live_.find(token);
    if (found == live_.end())
        return FILTER_ERR_PARAM;
    // Parts keep the order of the calls and duplicates are kept, so putting the same property
    // twice gives two parts.
    found->second->push_back(part);
    return FILTER_OK;
}

// The pointer leads to the suite's own list: it shows parts added later and ends with Free or
// EndRun.
const ActionReferenceSuite::Reference* ActionReferenceSuite::Find(FilterActionReference token) const {
    auto found = live_.find(token);
    return found == live_.end() ? nullptr : found->second.get();
}

// Counts what is left before clearing, since the clear destroys the lists and ends their tokens.
std::vector<std::string> ActionReferenceSuite::EndRun() {
    std::vector<std::string> problems;
    if (!live_.empty())
        problems.push_back(std::to_string(live_.size()) + " action reference(s) made and never freed");
    live_.clear();
    return problems;
}

}  // namespace FilterHost
