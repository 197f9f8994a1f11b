/*
 * Acquires three action suites, builds a reference to the resolution property of the target
 * document, has the control suite answer it into a descriptor and reads the number from there. A
 * failed step skips those that depend on it, and the outputs are written only at the end, so a
 * caller can preset them with defaults. The reference is freed whether or not the host answered.
 */
#include "OVHostPS/Persistence/DocumentResolution.h"

#include "OVHostPS/AcquiredSuite.h"
#include "OVHostPS/HostCall.h"
#include "OVHostPS/Persistence/OwnedDescriptor.h"

namespace OV::Host::PS {

namespace {

void ReadResolution(const OwnedDescriptor& answer, double& resolution, FilterFourCC& unit) {
    const FilterActionDescriptorSuite* suite = answer.Suite();
    FilterBool hasKey = 0;
    // A missing key ends the read here, before type or value is asked for.
    if (HostCall::Locked([&] { return suite->hasKey(answer.Get(), FILTER_KEY_RESOLUTION, &hasKey); }) != FILTER_OK ||
        !hasKey)
        return;
    FilterFourCC type = 0;
    if (HostCall::Locked([&] { return suite->getType(answer.Get(), FILTER_KEY_RESOLUTION, &type); }) != FILTER_OK)
        return;
    // The getter has to match the stored type, which is why the type is fetched first. A type
    // other than these two leaves both outputs alone.
    if (type == FILTER_TYPE_UNIT_FLOAT) {
        FilterFourCC deliveredUnit = 0;
        double delivered = 0.0;
        if (HostCall::Locked([&] {
                return suite->getUnitFloat(answer.Get(), FILTER_KEY_RESOLUTION, &deliveredUnit, &delivered);
            }) == FILTER_OK) {
            // Set together from locals, so that a failed call cannot leave a new unit beside an
            // old number.
            unit = deliveredUnit;
            resolution = delivered;
        }
    } else if (type == FILTER_TYPE_FLOAT) {
        // A plain number carries no unit, so unit keeps what the caller put there.
        HostCall::LockedGet(resolution,
                            [&](double* out) { return suite->getFloat(answer.Get(), FILTER_KEY_RESOLUTION, out); });
    }
}

// Asks the host for the "Rslt" property of the target document.
FilterResult AskResolution(const FilterActionReferenceSuite* references, const FilterActionControlSuite* control,
                           FilterActionReference reference, OwnedDescriptor& answer) {
    // A reference is built from the inside out: first the property wanted, then the document that
    // holds it. Each call runs only while status is FILTER_OK, so the first error is the one
    // returned.
    FilterResult status = HostCall::Locked(
        [&] { return references->putProperty(reference, FILTER_CLASS_PROPERTY, FILTER_KEY_RESOLUTION); });
    if (status == FILTER_OK)
        status = HostCall::Locked([&] {
            return references->putEnumerated(reference, FILTER_CLASS_DOCUMENT, FILTER_TYPE_ORDINAL, FILTER_ENUM_TARGET);
        });
    if (status == FILTER_OK)
        status = HostCall::Locked([&] { return control->get(answer.Slot(), reference); });
    return status;
}

}  // namespace

void DocumentResolution::QueryDocumentResolution(const FilterBasicSuite* basic, double& resolution,
                                                 FilterFourCC& unit) {
    // The suites form a chain: each later one is acquired through Basic() of the one before, and
    // only the last is tested below. Keep this order when changing the list.
    AcquiredSuite descriptors(basic, FILTER_ACTION_DESCRIPTOR_SUITE, FILTER_ACTION_DESCRIPTOR_VERSION);
    AcquiredSuite control(descriptors.Basic(), FILTER_ACTION_CONTROL_SUITE, FILTER_ACTION_CONTROL_VERSION);
    AcquiredSuite references(control.Basic(), FILTER_ACTION_REFERENCE_SUITE, FILTER_ACTION_REFERENCE_VERSION);
    if (!references)
        return;
    const auto* referenceSuite = references.As<FilterActionReferenceSuite>();
    FilterActionReference reference = nullptr;
    if (HostCall::Locked([&] { return referenceSuite->make(&reference); }) != FILTER_OK || !reference)
        return;
    {
        // The inner scope ends answer before the reference is freed, and while descriptors still
        // holds the suite that answer works with.
        OwnedDescriptor answer(descriptors.As<FilterActionDescriptorSuite>());
        // The descriptor is tested besides the status, so a FILTER_OK that came without one reads
        // nothing.
        if (AskResolution(referenceSuite, control.As<FilterActionControlSuite>(), reference, answer) == FILTER_OK &&
            answer.Get())
            ReadResolution(answer, resolution, unit);
    }
    HostCall::Locked([&] { return referenceSuite->free(reference); });
}

}  // namespace OV::Host::PS
