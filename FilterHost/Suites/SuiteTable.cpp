#include "FilterHost/Suites/SuiteTable.h"

#include "FilterHost/Base/ActiveInstance.h"

namespace FilterHost {

namespace {

using Active = ActiveInstance<SuiteTable>;

int32_t AcquireProc(const char* name, int32_t version, const void** suite) {
    if (Active::Current())
        return Active::Current()->Acquire(name, version, suite);
    if (suite)
        *suite = nullptr;
    return FILTER_ERR_SUITE_MISSING;
}

int32_t ReleaseProc(const char* name, int32_t version) {
    return Active::Current() ? Active::Current()->Release(name, version) : FILTER_ERR_SUITE_MISSING;
}

}  // namespace

SuiteTable::SuiteTable(HostLog& log) : log_(log), basic_{AcquireProc, ReleaseProc} {}

std::string SuiteTable::Name(const Key& key) { return "\"" + key.first + "\" " + std::to_string(key.second); }

void SuiteTable::Register(const std::string& name, int32_t version, const void* procedures) {
    // Registering the same name and version again replaces the procedures and keeps the held
    // count.
    suites_[{name, version}].procedures = procedures;
}

int32_t SuiteTable::Acquire(const char* name, int32_t version, const void** suite) {
    if (!suite) {
        log_.Problem("basicSuite.acquire: no place for the suite -> -50");
        return FILTER_ERR_PARAM;
    }
    *suite = nullptr;
    const Key key{name ? name : "", version};
    auto entry = suites_.find(key);
    if (!name || entry == suites_.end()) {
        log_.Call("basicSuite.acquire(" + Name(key) + ") -> " + std::to_string(FILTER_ERR_SUITE_MISSING));
        return FILTER_ERR_SUITE_MISSING;
    }
    ++entry->second.held;
    *suite = entry->second.procedures;
    log_.Call("basicSuite.acquire(" + Name(key) + ") -> 0");
    return FILTER_OK;
}

int32_t SuiteTable::Release(const char* name, int32_t version) {
    const Key key{name ? name : "", version};
    auto entry = suites_.find(key);
    // A count of 0 is refused here, so held cannot go negative: two acquisitions and three
    // releases give one problem.
    if (!name || entry == suites_.end() || entry->second.held == 0) {
        problems_.push_back("released suite " + Name(key) + " that was not acquired");
        log_.Call(problems_.back());
        return FILTER_ERR_SUITE_MISSING;
    }
    --entry->second.held;
    log_.Call("basicSuite.release(" + Name(key) + ") -> 0");
    return FILTER_OK;
}

std::vector<std::string> SuiteTable::TakeProblems() {
    std::vector<std::string> problems;
    problems.swap(problems_);
    for (auto& [key, entry] : suites_) {
        if (entry.held == 0)
            continue;
        problems.push_back("suite " + Name(key) + " acquired " + std::to_string(entry.held) +
                           " time(s) more than released");
        // Three acquisitions and one release are reported as 2 now and not again at the next call;
        // a release that comes after this reset counts as a bad one.
        entry.held = 0;
    }
    return problems;
}

}  // namespace FilterHost
