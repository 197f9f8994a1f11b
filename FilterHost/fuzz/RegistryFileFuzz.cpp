// Feeds arbitrary text as registry.json: the registry either reads it or sets it aside (kept,
// renamed beside it) and starts empty; either way a change, once committed, saves a file that
// the next registry reads without setting anything aside, with the entries of the first.
#include "FilterHost/Base/FormatError.h"
#include "FilterHost/Descriptors/DescriptorJson.h"
#include "FilterHost/Descriptors/DescriptorRegistry.h"
#include "FilterHost/Testing/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace FilterHost {
namespace {

namespace fs = std::filesystem;

size_t FileCount(const fs::path& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

// The keys of the entries in text, when it is a registry file at all; none otherwise.
std::vector<std::string> EntryKeys(const std::string& text) {
    std::vector<std::string> keys;
    try {
        const auto json = DescriptorJson::Parse(text);
        if (json.is_object() && json.contains("entries") && json["entries"].is_object())
            for (const auto& [key, value] : json["entries"].items())
                keys.push_back(key);
    } catch (const FormatError&) {
    }
    return keys;
}

}  // namespace
}  // namespace FilterHost

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace FilterHost;
    static const Testing::TempFolder temp;
    const fs::path folder = temp / "state";
    fs::remove_all(folder);
    const std::string text(reinterpret_cast<const char*>(data), size);
    temp.Write("state/registry.json", text);
    HostLog log;
    DescriptorRegistry first(folder, log);
    const bool setAside = !fs::exists(first.File());
    if (setAside && FileCount(folder) != 1)
        std::abort();  // a file set aside is kept beside the registry's place
    if (!setAside && Testing::ReadText(first.File()) != text)
        std::abort();  // a file that was read is left as it was until a change

    ActionDescriptor added;
    added.Put(FILTER_KEY_RED, 1.0);
    first.Register("org.example.fuzz", added, true);
    first.Commit();
    const DescriptorRegistry second(folder, log);
    if (!fs::exists(second.File()))
        std::abort();  // what the registry saved, it reads again
    const auto* found = second.Find("org.example.fuzz");
    if (!found || *found != added)
        std::abort();
    if (!setAside)
        for (const std::string& key : EntryKeys(text))
            if (!second.Find(key) || !first.Find(key) || *second.Find(key) != *first.Find(key))
                std::abort();  // every entry of the file survives the rewrite
    return 0;
}
