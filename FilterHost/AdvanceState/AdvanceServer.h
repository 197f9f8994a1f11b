#pragma once

#include "FilterAPI/FilterRecord.h"
#include "FilterHost/AdvanceState/AdvanceFault.h"
#include "FilterHost/AdvanceState/AreaLayout.h"
#include "FilterHost/AdvanceState/PixelRequest.h"
#include "FilterHost/AdvanceState/RequestCheck.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Base/RunStats.h"
#include "FilterHost/Documents/Document.h"
#include "FilterHost/Documents/OutputDocument.h"

#include <optional>
#include <vector>

namespace FilterHost {

// The classic request-and-advance protocol: at each advanceState it writes back the output
// area it delivered last, then checks the plug-in's input, output and mask requests and
// delivers them. Input and mask always come from the original document; the output area
// holds the current output. Where a request covers whole pixels inside the image,
// interleaved, at rate 1, the areas are views of the documents themselves.
class AdvanceServer {
public:
    AdvanceServer(FilterRecord& record, HostCapabilities capabilities, std::optional<AdvanceFault> fault, HostLog& log,
                  RunStats& stats);
    ~AdvanceServer();
    AdvanceServer(const AdvanceServer&) = delete;
    AdvanceServer& operator=(const AdvanceServer&) = delete;

    // The documents of a run: input is read from the original, the output is written.
    void Attach(OutputDocument& output);
    // Ends the run: nothing pending, no data pointers left in the record.
    void Detach();

    // The work of one advanceState call; 0 or the code that refuses the request.
    FilterResult Advance();
    // Writes back the output delivered last, as at the end of a stage.
    void EndStage();
    // True while the record asks for an input, output or mask area.
    bool HasRequests() const;

    // The advanceState callback of the record.
    static FilterResult AdvanceProc();

private:
    struct Delivery {
        PixelRequest request;
        AreaLayout layout;
        uint8_t* data = nullptr;
        bool direct = false;
    };

    std::optional<Refusal> Check(const PixelRequest& input, const PixelRequest& output, const PixelRequest& mask) const;
    void DeliverInput(const PixelRequest& request);
    void DeliverMask(const PixelRequest& request);
    void DeliverOutput(const PixelRequest& request);
    // True when the area can be a view of the document: whole pixels inside it, interleaved,
    // at rate 1, without dummy planes.
    bool DirectView(const PixelRequest& request) const;
    void WriteBackPending();
    void ClearData();
    uint8_t* Stage(std::vector<uint8_t>& stage, size_t bytes);
    void Release(std::vector<uint8_t>& stage);

    FilterRecord& record_;
    HostCapabilities capabilities_;
    std::optional<AdvanceFault> fault_;
    HostLog& log_;
    RunStats& stats_;
    const Document* original_ = nullptr;
    OutputDocument* output_ = nullptr;
    std::vector<uint8_t> input_;
    std::vector<uint8_t> mask_;
    std::vector<uint8_t> outputArea_;
    std::optional<Delivery> pending_;
    int64_t calls_ = 0;
};

}  // namespace FilterHost
