#include "FilterHost/Suites/ActionControlSuite.h"

#include "FilterHost/Base/CallbackGuard.h"

namespace FilterHost {

namespace {

using Guard = CallbackGuard<ActionControlSuite>;

FilterResult GetProc(FilterActionDescriptor* result, FilterActionReference reference) {
    return Guard::Run(
        "actionControl.get", FilterResult(FILTER_ERR_HOST_CAPABILITY), [=] { return Guard::Describe(reference); },
        [=](ActionControlSuite& suite) { return suite.Get(result, reference); });
}

const FilterActionControlSuite kTable{GetProc};

// Compares number, order and all fields of the parts: the property comes first, then the document,
// and a third part or swapped parts do not match.
bool IsResolutionQuery(const ActionReferenceSuite::Reference& parts) {
    static const ActionReferenceSuite::Reference query{
        {ReferencePart::Form::Property, FILTER_CLASS_PROPERTY, FILTER_KEY_RESOLUTION, 0, 0},
        {ReferencePart::Form::Enumerated, FILTER_CLASS_DOCUMENT, 0, FILTER_TYPE_ORDINAL, FILTER_ENUM_TARGET}};
    return parts == query;
}

}  // namespace

const FilterActionControlSuite* ActionControlSuite::Table() { return &kTable; }

FilterResult ActionControlSuite::Get(FilterActionDescriptor* result, FilterActionReference reference) {
    // The output is set to null before the look-up, so every later refusal leaves no stale token
    // in it.
    if (!result)
        return FILTER_ERR_PARAM;
    *result = nullptr;
    const ActionReferenceSuite::Reference* parts = references_.Find(reference);
    if (!parts)
        return FILTER_ERR_PARAM;
    if (!IsResolutionQuery(*parts)) {
        log_.Call("actionControl.get: the host answers only the document resolution query");
        return FILTER_ERR_PARAM;
    }
    ActionDescriptor answer;
    answer.Put(FILTER_KEY_RESOLUTION, UnitFloat{FILTER_UNIT_DENSITY, resolution_});
    *result = descriptors_.Adopt(std::move(answer));
    return FILTER_OK;
}

}  // namespace FilterHost
