#pragma once

#include "FilterAPI/FilterSuites.h"
#include "FilterHost/Base/HostLog.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace FilterHost {

// The basic suite: suites registered by name, version and procedure table, acquired and
// released by the plug-in. Acquisitions are counted per suite; what is not balanced at the end
// of a stage, and a release without an acquisition, is reported like a leak.
class SuiteTable {
public:
    explicit SuiteTable(HostLog& log);

    // Offers procedures (a table that outlives this object) under name and version.
    void Register(const std::string& name, int32_t version, const void* procedures);
    FilterBasicSuite* Basic() { return &basic_; }

    int32_t Acquire(const char* name, int32_t version, const void** suite);
    int32_t Release(const char* name, int32_t version);

    // Unbalanced suites and bad releases since the last call; the counts start again at 0.
    std::vector<std::string> TakeProblems();

private:
    using Key = std::pair<std::string, int32_t>;
    struct Entry {
        const void* procedures = nullptr;
        int64_t held = 0;
    };
    static std::string Name(const Key& key);

    HostLog& log_;
    FilterBasicSuite basic_;
    std::map<Key, Entry> suites_;
    std::vector<std::string> problems_;
};

}  // namespace FilterHost
