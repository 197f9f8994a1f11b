#include "FilterHost/AdvanceState/AdvanceServer.h"

#include "FilterHost/AdvanceState/AreaReader.h"
#include "FilterHost/AdvanceState/AreaWriter.h"
#include "FilterHost/AdvanceState/RecordRects.h"
#include "FilterHost/Base/ActiveInstance.h"
#include "FilterHost/Documents/SourceImage.h"

#include <climits>

namespace FilterHost {

AdvanceServer::AdvanceServer(FilterRecord& record, HostCapabilities capabilities, std::optional<AdvanceFault> fault,
                             HostLog& log, RunStats& stats)
    : record_(record), capabilities_(capabilities), fault_(fault), log_(log), stats_(stats) {}

// The record is only referenced, so its pointers into the staging vectors have to be cleared
// before the vectors are destroyed.
AdvanceServer::~AdvanceServer() { Detach(); }

void AdvanceServer::Attach(OutputDocument& output) {
    // original_ also serves as the "document open" flag that Advance and EndStage test.
    original_ = &output.Original();
    output_ = &output;
}

void AdvanceServer::Detach() {
    // Pending output is discarded here, not written back; a caller that wants to keep the last
    // area calls EndStage first.
    pending_.reset();
    ClearData();
    Release(input_);
    Release(mask_);
    Release(outputArea_);
    original_ = nullptr;
    output_ = nullptr;
}

FilterResult AdvanceServer::AdvanceProc() {
    // The callback takes no arguments, so the server it belongs to is looked up through
    // ActiveInstance.
    AdvanceServer* server = ActiveInstance<AdvanceServer>::Current();
    if (!server)
        return FILTER_ERR_HOST_CAPABILITY;
    try {
        return server->Advance();
    } catch (const std::bad_alloc&) {
        // Growing a staging vector can throw, and the exception must not travel into the plug-in.
        // Clearing the record also withdraws areas already delivered in this call, such as the
        // input when the mask's staging failed.
        server->log_.Problem("advanceState: out of memory");
        server->ClearData();
        return FILTER_ERR_MEMORY;
    }
}

FilterResult AdvanceServer::Advance() {
    // Refused and injected calls count too, so the number in the log matches the plug-in's own
    // sequence of calls.
    ++calls_;
    const PixelRequest input = PixelRequest::Input(record_);
    const PixelRequest output = PixelRequest::Output(record_);
    const PixelRequest mask = PixelRequest::Mask(record_);
    const auto call = [&] {
        return "advanceState #" + std::to_string(calls_) + " in=" + input.Describe() + " out=" + output.Describe() +
               " mask=" + mask.Describe();
    };
    // With after = 2 the third call fails, and only that one. This returns before the write-back,
    // so the pending area stays pending.
    if (fault_ && calls_ == fault_->after + 1) {
        log_.Call(call() + " -> " + std::to_string(fault_->code) + " (injected)");
        return fault_->code;
    }
    if (!original_) {
        log_.Problem(call() + ": no document is open");
        return FILTER_ERR_HOST_CAPABILITY;
    }
    // This must precede DeliverOutput, which reuses outputArea_ and would overwrite the pixels not
    // yet written back. Because it also precedes the check, a refused request does not lose the
    // previous area.
    WriteBackPending();
    if (auto refusal = Check(input, output, mask)) {
        ClearData();
        log_.Problem(call() + ": " + refusal->reason + " -> " + std::to_string(refusal->code));
        return refusal->code;
    }
    DeliverInput(input);
    DeliverMask(mask);
    DeliverOutput(output);
    if (log_.Enabled())
        log_.Call(call() + " -> 0");
    return FILTER_OK;
}

std::optional<Refusal> AdvanceServer::Check(const PixelRequest& input, const PixelRequest& output,
                                            const PixelRequest& mask) const {
    // All requests are checked before any is delivered, so a refusal never leaves some areas
    // handed out and others not. The prefix tells the log which request was at fault.
    const Document& doc = *original_;
    const RequestCheck image(capabilities_, doc.width, doc.height, doc.Planes());
    if (auto refusal = image.Check(input, record_.dummyPlaneValue, doc.SampleBytes())) {
        refusal->reason = "input " + refusal->reason;
        return refusal;
    }
    if (auto refusal = image.Check(output, record_.dummyPlaneValue, doc.SampleBytes())) {
        refusal->reason = "output " + refusal->reason;
        return refusal;
    }
    if (!doc.selection)
        return std::nullopt;
    // The selection is checked as an image with one plane of one-byte samples. Without a selection
    // the mask request is not checked at all, since DeliverMask then ignores it.
    const RequestCheck selection(capabilities_, doc.width, doc.height, 1);
    if (auto refusal = selection.Check(mask, record_.dummyPlaneValue, 1)) {
        refusal->reason = "mask " + refusal->reason;
        return refusal;
    }
    return std::nullopt;
}

void AdvanceServer::DeliverInput(const PixelRequest& request) {
    if (request.Empty()) {
        record_.inData = nullptr;
        record_.inRowBytes = record_.inColumnBytes = record_.inPlaneBytes = 0;
        return;
    }
    // Precondition: Check has accepted the request, since For yields no layout for one it cannot
    // size.
    AreaLayout layout = *AreaLayout::For(request, original_->SampleBytes());
    // In a view only the row stride differs from the packed layout. Ten 3-byte pixels give a
    // packed stride of 30, but in a document with 300-byte rows the next row is 300 bytes on.
    // totalBytes stays that of the requested pixels.
    if (DirectView(request)) {
        // The plug-in only reads its input, so the original document itself is handed out.
        layout.rowBytes = original_->RowBytes();
        record_.inData = const_cast<uint8_t*>(original_->Row(request.rect.top)) +
                         size_t(request.rect.left) * original_->PixelBytes();
    } else {
        uint8_t* area = Stage(input_, layout.totalBytes);
        AreaReader(SourceImage::Of(*original_), request, layout, record_.dummyPlaneValue).Read(area);
        record_.inData = area;
    }
    record_.inRowBytes = int32_t(layout.rowBytes);
    record_.inColumnBytes = int32_t(layout.columnBytes);
    record_.inPlaneBytes = int32_t(layout.planeBytes);
    stats_.AddBytesRead(layout.totalBytes);
}

void AdvanceServer::DeliverMask(const PixelRequest& request) {
    if (request.Empty() || !original_->selection) {
        record_.maskData = nullptr;
        record_.maskRowBytes = 0;
        return;
    }
    const AreaLayout layout = *AreaLayout::For(request, 1);
    uint8_t* area = Stage(mask_, layout.totalBytes);
    AreaReader(SourceImage::SelectionOf(*original_), request, layout, 0).Read(area);
    record_.maskData = area;
    record_.maskRowBytes = int32_t(layout.rowBytes);
    stats_.AddBytesRead(layout.totalBytes);
}

bool AdvanceServer::DirectView(const PixelRequest& request) const {
    // Padding is not looked at, because a rectangle inside the image needs none. The row stride
    // test keeps the later cast to int32_t in range.
    const Document& doc = *original_;
    const FilterRect32& r = request.rect;
    return request.rate == FILTER_FIXED_ONE && !request.Planar() && request.preDummy == 0 && request.postDummy == 0 &&
           request.loPlane == 0 && request.hiPlane == doc.Planes() - 1 && r.top >= 0 && r.left >= 0 &&
           r.bottom <= doc.height && r.right <= doc.width && doc.RowBytes() <= size_t(INT32_MAX);
}

void AdvanceServer::DeliverOutput(const PixelRequest& request) {
    if (request.Empty()) {
        record_.outData = nullptr;
        record_.outRowBytes = record_.outColumnBytes = record_.outPlaneBytes = 0;
        return;
    }
    Document& output = output_->Prepare(request.rect);
    // The delivery keeps its own copy of the request, so the write-back uses the rectangle and
    // planes as delivered even if the plug-in has since changed the record.
    Delivery delivery{request, *AreaLayout::For(request, output.SampleBytes())};
    delivery.direct = DirectView(request);
    if (delivery.direct) {
        delivery.layout.rowBytes = output.RowBytes();
        delivery.data = output.Row(request.rect.top) + size_t(request.rect.left) * output.PixelBytes();
    } else {
        delivery.data = Stage(outputArea_, delivery.layout.totalBytes);
        // The staged area starts out with the current output, so without a selection the samples a
        // plug-in leaves untouched go back unchanged.
        AreaReader(SourceImage::Of(output), request, delivery.layout, record_.dummyPlaneValue).Read(delivery.data);
    }
    record_.outData = delivery.data;
    record_.outRowBytes = int32_t(delivery.layout.rowBytes);
    record_.outColumnBytes = int32_t(delivery.layout.columnBytes);
    record_.outPlaneBytes = int32_t(delivery.layout.planeBytes);
    // Set last, after everything that can run out of memory, so a failed delivery leaves nothing
    // pending.
    pending_ = delivery;
    stats_.CountTile();
}

void AdvanceServer::EndStage() {
    if (original_)
        WriteBackPending();
}

void AdvanceServer::WriteBackPending() {
    if (!pending_)
        return;
    // Taken out before the work starts, so an area is written back at most once. Masking a view
    // twice would change the result: from 0 to 200 at mask 128 gives 100, and a second pass would
    // give 50.
    const Delivery delivery = *pending_;
    pending_.reset();
    AreaWriter writer(output_->Prepare(delivery.request.rect), *original_);
    // The plug-in wrote a view straight into the document, so only the selection remains to be
    // applied.
    if (delivery.direct) {
        writer.MaskInPlace(delivery.request.rect);
        stats_.AddBytesWritten(delivery.layout.totalBytes);
    } else {
        stats_.AddBytesWritten(writer.Write(delivery.request, delivery.layout, delivery.data));
    }
}

bool AdvanceServer::HasRequests() const {
    return !RecordRects::Empty(RecordRects::In(record_)) || !RecordRects::Empty(RecordRects::Out(record_)) ||
           !RecordRects::Empty(RecordRects::Mask(record_));
}

// The staging vectors keep their memory here, ready for the next delivery.
void AdvanceServer::ClearData() {
    record_.inData = record_.outData = record_.maskData = nullptr;
    record_.inRowBytes = record_.outRowBytes = record_.maskRowBytes = 0;
}

// Shrinking keeps a vector's capacity, so the statistics change only when it grows. The pointer is
// valid until the next Stage or Release of the same vector, and old bytes may remain, so callers
// fill the whole area.
uint8_t* AdvanceServer::Stage(std::vector<uint8_t>& stage, size_t bytes) {
    const size_t before = stage.capacity();
    stage.resize(bytes);
    stats_.ChangeHostBytes(int64_t(stage.capacity()) - int64_t(before));
    return stage.data();
}

void AdvanceServer::Release(std::vector<uint8_t>& stage) {
    // The capacity is reported before the swap, which frees the memory as clear() would not. A
    // second release reports zero, so Detach may run again from the destructor.
    stats_.ChangeHostBytes(-int64_t(stage.capacity()));
    std::vector<uint8_t>().swap(stage);
}

}  // namespace FilterHost
