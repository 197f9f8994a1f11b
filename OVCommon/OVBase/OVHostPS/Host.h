#pragma once

#include "FilterAPI/FilterRecord.h"
#include "OVHostPS/ErrorAlreadySet.h"
#include "OVHostPS/HostLock.h"
#include "OVHostPS/Memory/BufferHolder.h"
#include "OVHostPS/Pixels/PixelCall.h"
#include "OVHostPS/Pixels/SampleConverter.h"
#include "OVHostPS/RecordCall.h"
#include "OVHostPS/Rect.h"
#include "OVHostSystem/Bundle.h"
#include "OVHostSystem/Host.h"
#include "OVMemoryPool/MemoryPool.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace OV::Host::PS {

class ImageBuffer;
class Parameters;
struct FailureReport;

// An extra input a render asks for: source 0 the image, 1 the selection, n >= 2 the
// document's layer n - 2; rect the area of it.
struct ExtraInput {
    int32_t source;
    Rect rect;
};

// One nested progress range: done of count steps, each worth weight.
struct ProgressLevel {
    uint64_t done = 0;
    uint64_t count = 0;
    uint64_t weight = 0;
};

// The Photoshop host object, over the platform's empty base OV::Host::System::Host (OVHostSystem/Host.h).
// The framework's view of the host for one PluginMain call: the records and suites of the
// call, the parameter set, the capability questions the effect answers, and the rectangle,
// mode and scale helpers of the filter run and the viewer. The pixel I/O sees none of it but
// the PixelCall it makes for each read or write.
class Host : public System::Host {
public:
    // Raised by code that has already written a non-zero result code.
    using ErrorAlreadySet = PS::ErrorAlreadySet;

    static constexpr size_t kProgressLevels = 4;

    Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // ---- Virtual operations, in slot order ----
    virtual void DoAbout();
    virtual void DoParameters();
    virtual void DoPrepare();
    virtual void DoStart();
    virtual bool ShowDialog(Parameters& set) = 0;
    virtual void DoContinue();
    virtual void DoFinish();
    virtual ~Host();
    virtual bool HasChannelPorts();
    virtual std::unique_ptr<Parameters> NewParameters();
    virtual std::unique_ptr<Parameters> CloneParameters(const Parameters& set);
    virtual void DefineParameters(Parameters& set) = 0;
    virtual void DialogClosed();
    // The two results carry no meaning of their own; they are handed to PrepareRenderLate.
    virtual std::pair<double, double> PrepareRender(Parameters& set, const Rect& rect);
    virtual void PrepareRenderLate(Parameters& set, const Rect& rect, std::pair<double, double> prepared);
    // extras: the first extra input buffer, or null when InputRect asked for none.
    virtual void Render(Parameters& set, ImageBuffer& in, ImageBuffer& out, ImageBuffer& mask, ImageBuffer* extras) = 0;
    virtual void RenderArea(Parameters& set, ImageBuffer& in, ImageBuffer& out, ImageBuffer& mask, ImageBuffer* extras);
    virtual Rect InputRect(Parameters& set, const Rect& tile, const Rect& whole, std::vector<ExtraInput>& extras);
    virtual Rect MaskRect(Parameters& set, const Rect& tile, const Rect& whole);
    virtual bool SupportsHighDepth();
    virtual bool SupportsGray();
    virtual bool SupportsCMYK();
    virtual bool SupportsHSL();
    virtual bool SupportsHSB();
    virtual bool SupportsDuotone();
    virtual bool SupportsLab();
    virtual bool AcceptsMode(int32_t mode);
    virtual bool RenderPerPlane();
    virtual bool WantsTransparency();
    virtual bool WantsPlanar();
    virtual int32_t WorkingMode(int32_t mode);
    virtual bool SupportsTiling();
    virtual bool PreviewUsesMask();
    virtual bool RenderUsesMask();
    virtual bool NoOutput();
    virtual void TileSize(const Rect& rect, int32_t& width, int32_t& height);
    virtual bool HasDependentParams();
    virtual void UpdateDependentParams(Parameters& set, uint64_t index);

    // ---- Entry ----
    // Binds the records of one call. record is the about record when about is true, else the
    // filter record.
    void Attach(bool about, void* record, intptr_t* data, int16_t* result, const char* name);
    // Runs the stage of selector; every exception becomes a result code here.
    void Dispatch(int16_t selector) noexcept;
    // The message in the host's error string (-30904), else in an alert titled "Error" (-128).
    void ReportError(const std::string& message) noexcept;
    // A failure's message as ReportError tells it, else its code into the result (none when the
    // thrower wrote it).
    void Report(const FailureReport& failure) noexcept;
    // A warning for the user that does not stop the filter, through the host's warning
    // callback (record version 2 on) from any thread; nothing when the host has none.
    void ReportWarning(const std::string& message) noexcept;
    void SetResult(FilterResult code);

    // ---- Filter run ----
    // Filters the whole filter rectangle tile by tile with set.
    void RunFilter(Parameters& set);
    // Fills buffer with rect of source (0 the image, 1 the selection, n >= 2 layer n - 2) in
    // the working mode of mode; planes < 0 takes every plane of that mode, firstPlane is the
    // first host plane taken; direct lets the buffer view host memory.
    void Acquire(ImageBuffer& buffer, int32_t source, const Rect& rect, int32_t mode, int32_t planes,
                 int32_t firstPlane, float wanted, bool direct);
    // Writes a private output buffer into the document from host plane firstPlane on.
    void WriteBack(const ImageBuffer& out, int32_t firstPlane);
    // Resamples source over rect at the wanted scale into buffer (through a temporary channel port).
    void ReadScaled(ImageBuffer& buffer, const ImageBuffer& source, const Rect& rect, float wanted);
    // The viewer's read of the document: every plane of the preview mode, never a view.
    void AcquirePreview(ImageBuffer& buffer, int32_t source, const Rect& rect, float wanted);
    // Clears the record's rectangles, plane ranges and dummy counts; then advances if asked.
    void ResetRequests(bool advance);
    // The host's advance-state call; a non-zero answer becomes the result (ErrorAlreadySet).
    void Advance();
    // Lets the host drop input or mask data it still holds.
    void ClearPending();
    // Asks for count output planes from first, beyond the image's as dummy planes.
    void SetOutputPlanes(int32_t first, int32_t count);
    // Writes code into the result and raises ErrorAlreadySet.
    [[noreturn]] void Fail(FilterResult code);

    // ---- Stages ----
    // The parameter set of a stage and the dialog-request byte of the data handle.
    struct StageParameters {
        Parameters& set;
        uint8_t& dialogRequest;
    };
    // Finds (or, with create, makes) the data handle, builds the set and reads the parameter
    // block into it. Without a handle to use it fails (Fail): -30100 when there is none and
    // none is to be made, -108 when it cannot be made or locked.
    StageParameters GetParameters(bool create);

    // ---- Progress and cancel ----
    void Progress(bool quiet, uint64_t done, uint64_t total);
    void CheckAbort(bool quiet);

    // ---- The call in progress ----
    // The record, result and lock of the call.
    RecordCall Record();
    // What a read or write of pixels needs of the call, the effect's answers included.
    PixelCall Call();

    // ---- Rectangles ----
    // The record's rectangles: 32-bit ones when the big-document block is in use.
    Rect GetFilterRect() const;
    Rect GetInRect() const;
    Rect GetMaskRect() const;
    void SetInRect(const Rect& rect);
    void SetOutRect(const Rect& rect);
    void SetMaskRect(const Rect& rect);

    // ---- Modes, depth and scale ----
    static int32_t ColorSpaceOf(int32_t mode);
    static int32_t ColorChannels(int32_t mode, int32_t fallback);
    int32_t Depth() const;
    bool IsGrayDocument() const;
    int32_t PreviewMode() const;
    // Stores the wanted scale in buffer and sets the record's input and mask sampling rates from it;
    // a request of the other kind taken at another rate is cleared.
    void SetScale(ImageBuffer& buffer, bool forMask, float wanted);
    // The scale the host can deliver for a wanted scale.
    float EffectiveScale(float wanted) const;
    // The largest scale up to 1.0 at which the filter rectangle fits into rect.
    double FitScale(const Rect& rect) const;
    float Scale() const { return scale; }
    SampleConverter Converter();

    // ---- Host services ----
    bool IsHighResolutionDisplay();
    std::optional<System::Bundle> PluginBundle() const;
    std::optional<std::string> BundleIdentifier() const;

    // ---- Fields ----
    FilterAboutRecord* aboutRecord = nullptr;
    FilterRecord* filterRecord = nullptr;
    intptr_t* dataSlot = nullptr;
    int16_t* result = nullptr;
    std::unique_ptr<Parameters> parameters;
    FilterBasicSuite* basicSuite = nullptr;
    const FilterChannelPortsSuite* channelPorts = nullptr;
    const FilterColorSpaceSuite* colorSpace = nullptr;
    float scale = 1.0f;
    const char* pluginName = nullptr;
    bool inDialog = false;
    bool cancelled = false;
    MemoryPool memoryPool;
    BufferHolder poolStorage;
    uint64_t poolReserve = 0;
    std::array<ProgressLevel, kProgressLevels> progressLevels{};
    HostLock hostLock;

private:
    void RunTile(Parameters& set, const Rect& tile, const Rect& whole);
    void RunPass(Parameters& set, const Rect& tile, const Rect& whole, const Rect& area,
                 const std::vector<ExtraInput>& extras, int32_t pass);
    void FollowDeliveredData(ImageBuffer& in, ImageBuffer& mask);
    void LoadLastUsed(Parameters& set);
    void SaveLastUsed(const Parameters& set);
    bool ShowDialogInHost(Parameters& set);
    void EndDialog();
    void SetWatchCursor(bool suspended);
    const void* AcquireSuite(const char* name, int32_t version);
    void ReleaseSuite(const char* name, int32_t version);
    void RunSelector(int16_t selector);
    void UnlockHandles();
};

}  // namespace OV::Host::PS
