#pragma once

#include "FilterAPI/FilterRecord.h"
#include "FilterHost/AdvanceState/AdvanceServer.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Base/RunStats.h"
#include "FilterHost/Documents/Document.h"
#include "FilterHost/Run/HostFaults.h"
#include "FilterHost/Run/PluginWarnings.h"
#include "FilterHost/Run/RunControl.h"
#include "FilterHost/Services/AllocationBudget.h"
#include "FilterHost/Services/BufferService.h"
#include "FilterHost/Services/HandleService.h"
#include "FilterHost/Services/HostOptions.h"
#include "FilterHost/Services/PropertyService.h"
#include "FilterHost/State/SessionState.h"
#include "FilterHost/Suites/ServiceHost.h"
#include "FilterHost/Suites/SuiteTable.h"

#include <functional>
#include <string>
#include <vector>

namespace FilterHost {

// How a run ended: the first non-zero result (0 when every stage succeeded), the stage that
// gave it, the plug-in's error string, the filtered document, and the warnings the plug-in
// gave on the way, in its order.
struct RunOutcome {
    FilterResult result = FILTER_OK;
    int16_t stage = -1;
    std::string errorText;
    Document output;
    std::vector<std::string> warnings;
};

// The host side of the plug-in interface for one plug-in entry: the filter record with its
// callbacks and services, the data slot and parameter block kept across invocations, and the
// driver of the stages. The entry is a PluginMain function, from a loaded bundle or linked in.
class PluginHost : public ServiceHost {
public:
    // faults: what the run injects, none by default.
    PluginHost(FilterPluginMainProc entry, const HostOptions& options, HostLog& log, const HostFaults& faults = {});
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // Selector 0 with the about record.
    FilterResult About();
    // The filter on input: parameters (when chosen from the menu), prepare, start, continue
    // until no area is requested, finish. Stops at the first non-zero result. The output starts
    // as a copy of input in storage (whose memory it reuses when large enough).
    RunOutcome Run(const Document& input, bool fromMenu, Document storage = {});

    // The plug-in's progress goes to show instead of the terminal's bar.
    void ShowProgressIn(std::function<void(int32_t done, int32_t total)> show) {
        control_.ShowProgressIn(std::move(show));
    }

    SessionState Session() const;
    void Restore(const SessionState& state);

    SuiteTable& Suites() override { return suites_; }
    HandleService& Handles() override { return handles_; }
    PropertyService& Properties() override { return properties_; }
    void AddExtension(HostExtension& extension) override { extensions_.push_back(&extension); }

    const RunStats& Stats() const { return stats_; }
    RunStats& Stats() override { return stats_; }
    // Every problem the stage checks found so far (leaks, bad frees, unbalanced suites).
    const std::vector<std::string>& Problems() const { return problems_; }

    static const char* StageName(int16_t selector);

private:
    void PrepareRecord(const Document& input);
    FilterResult CallStage(int16_t selector);
    FilterResult CallContinueUntilDone();
    void CallEntry(int16_t selector, void* record, int16_t& result);
    void CheckStage(int16_t selector);
    std::string ErrorText() const;
    std::optional<std::vector<uint8_t>> HandleBytes(intptr_t value, const char* what) const;
    FilterHandle RestoredHandle(const std::vector<uint8_t>& bytes);
    void DisposeClassic(intptr_t value);

    FilterPluginMainProc entry_;
    HostOptions options_;
    HostLog& log_;
    RunStats stats_;
    AllocationBudget budget_;
    BufferService buffers_;
    HandleService handles_;
    PropertyService properties_;
    SuiteTable suites_;
    RunControl control_;
    PluginWarnings warnings_;
    FilterRecord record_{};
    FilterBigDocument bigDocument_{};
    FilterPString errorString_{};
    FilterAboutRecord about_{};
    intptr_t data_ = 0;
    AdvanceServer server_;
    std::vector<HostExtension*> extensions_;
    std::vector<std::string> problems_;
};

}  // namespace FilterHost
