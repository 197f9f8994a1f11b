#include "FilterHost/Suites/DescriptorRegistrySuite.h"

#include "FilterHost/Base/CallbackGuard.h"
#include "FilterHost/Base/FileError.h"

namespace FilterHost {

namespace {

using Guard = CallbackGuard<DescriptorRegistrySuite>;
// Register and Erase also answer a FileError with this code, so the result alone does not tell the
// cases apart.
constexpr FilterResult kNoHost = FILTER_ERR_HOST_CAPABILITY;

// A null key is logged as null without quotes; building a std::string from it would be undefined.
std::string Quoted(const char* key) { return key ? "\"" + std::string(key) + "\"" : "null"; }

FilterResult RegisterProc(const char* key, FilterActionDescriptor descriptor, FilterBool persistent) {
    return Guard::Run(
        "descriptorRegistry.register", kNoHost,
        [=] { return Quoted(key) + ", " + Guard::Describe(descriptor) + ", " + std::to_string(persistent); },
        [=](DescriptorRegistrySuite& suite) { return suite.Register(key, descriptor, persistent != 0); });
}

FilterResult EraseProc(const char* key) {
    return Guard::Run(
        "descriptorRegistry.erase", kNoHost, [=] { return Quoted(key); },
        [=](DescriptorRegistrySuite& suite) { return suite.Erase(key); });
}

FilterResult GetProc(const char* key, FilterActionDescriptor* descriptor) {
    return Guard::Run(
        "descriptorRegistry.get", kNoHost, [=] { return Quoted(key); },
        [=](DescriptorRegistrySuite& suite) { return suite.Get(key, descriptor); });
}

const FilterDescriptorRegistrySuite kTable{RegisterProc, EraseProc, GetProc};

}  // namespace

const FilterDescriptorRegistrySuite* DescriptorRegistrySuite::Table() { return &kTable; }

FilterResult DescriptorRegistrySuite::Register(const char* key, FilterActionDescriptor descriptor, bool persistent) {
    // The handle must be known to descriptors_; the registry is given the descriptor behind it,
    // not the handle.
    const ActionDescriptor* found = descriptors_.Find(descriptor);
    if (!key || !found)
        return FILTER_ERR_PARAM;
    try {
        registry_.Register(key, *found, persistent);
    } catch (const FileError& error) {
        // The plug-in gets only a code, so the error's text is kept in the host's log.
        log_.Problem(error.what());
        return FILTER_ERR_HOST_CAPABILITY;
    }
    return FILTER_OK;
}

FilterResult DescriptorRegistrySuite::Erase(const char* key) {
    if (!key)
        return FILTER_ERR_PARAM;
    try {
        // Erasing an absent key is reported as FILTER_ERR_NO_ENTRY, not as success.
        return registry_.Erase(key) ? FilterResult(FILTER_OK) : FilterResult(FILTER_ERR_NO_ENTRY);
    } catch (const FileError& error) {
        log_.Problem(error.what());
        return FILTER_ERR_HOST_CAPABILITY;
    }
}

FilterResult DescriptorRegistrySuite::Get(const char* key, FilterActionDescriptor* descriptor) {
    // Checked before key so that the handle can be cleared first; a null or unknown key then
    // leaves it null.
    if (!descriptor)
        return FILTER_ERR_PARAM;
    *descriptor = nullptr;
    if (!key)
        return FILTER_ERR_PARAM;
    const ActionDescriptor* found = registry_.Find(key);
    if (!found)
        return FILTER_ERR_NO_ENTRY;
    *descriptor = descriptors_.Adopt(*found);
    return FILTER_OK;
}

}  // namespace FilterHost
