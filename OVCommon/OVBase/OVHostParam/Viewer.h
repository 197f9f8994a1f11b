#pragma once

#include "OVHostPS/FailureReport.h"
#include "OVHostPS/Host.h"
#include "OVHostPS/HostLock.h"
#include "OVHostPS/Parameters.h"
#include "OVHostPS/Pixels/ExtraBuffers.h"
#include "OVHostPS/Pixels/ImageBuffer.h"
#include "OVHostPS/RectMath.h"
#include "OVHostParam/PixelMap.h"
#include "OVHostParam/ViewerBase.h"
#include "OVHostParam/ViewerWindow.h"
#include "OVHostSystem/Alert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace OV::Host::Param {

// The toolkit-free model: the Photoshop viewer OV::Host::PS::Viewer (OVHostParam_wxUI/Photoshop/) derives from it.
// The viewer over a host object: the document pixels fetched at the preview's scale, the
// effect's cached result, and the preview algorithm DisplayPreview that fetches and renders
// only what the view needs and shows it through the host's display callback. HOST is the
// host adapter's Host or a class derived from it.
template <class HOST>
class Viewer : public ViewerBase {
public:
    // The document pixels at the source scale, with the selection and the extra inputs.
    struct SourceGroup {
        explicit SourceGroup(HOST* host) : image(host->Call()), mask(host->Call()) {}
        PS::ImageBuffer image;
        PS::ImageBuffer mask;
        // Side by side, as the filter run holds them: a render steps from the first.
        PS::ExtraBuffers extraInputs;
        std::vector<int32_t> extraInputIds;
    };

    // The source pixels cover the needed area plus this margin, so small pans fetch nothing.
    static constexpr int32_t kMargin = 256;
    // An enlargement reads this many source pixels around the visible ones.
    static constexpr int32_t kZoomRim = 5;

    Viewer(HOST* viewerHost, PS::Parameters* params);

    uint64_t GetImageWidth() override;
    uint64_t GetImageHeight() override;
    bool GetPixel(int32_t x, int32_t y, std::array<float, 4>& color) override;
    void ConvertPoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY, bool toView) override;
    // Rendering runs to its end inside DisplayPreview on the calling thread, so there is no queue
    // or progress to report and nothing to cancel or wait for.
    void IdleHook() override {}
    bool IsThreaded() override { return false; }
    bool IsQueued() override { return false; }
    void CancelRender() override {}
    void WaitIdle() override {}
    bool UpdateProgress() override { return false; }
    void SetOffset(int32_t x, int32_t y) override;

    // Turns the viewer state into pixels over viewRect (view space). viewRect comes back as the
    // area drawn (empty when nothing was drawn); status 0 the rendered preview, 1 the
    // unprocessed document, 3 a failed render.
    void DisplayPreview(PS::Rect& viewRect, void* platformContext, bool display, int32_t& status, double contentScale);
    // Shows srcRect of image (with mask) at dstRect through the host's display callback;
    // viewRect becomes the area drawn.
    virtual void ShowPixels(double contentScale, PS::Rect& viewRect, const PS::Rect& srcRect, const PS::Rect& dstRect,
                            const PS::ImageBuffer& image, const PS::ImageBuffer& mask, void* platformContext);

    // Must not be null, since the constructor already calls it, and must outlive the viewer, which
    // uses it in every preview that has an area.
    HOST* const host;
    PS::ImageBuffer zoomedImage;
    PS::ImageBuffer zoomedMask;
    // The effect's result at the source scale. It can reach beyond the view, because a render adds
    // kMargin around the visible part, and it may be reused only while paramSet.dirty is false.
    std::unique_ptr<PS::ImageBuffer> output;
    SourceGroup source;

protected:
    // The preview of the view rectangle (x, y, width, height) in logical units, converted to
    // backing pixels and back when the host is high-resolution aware.
    void PreviewInLogicalUnits(int32_t& x, int32_t& y, int32_t& width, int32_t& height, void* platformContext,
                               bool display, int32_t& status, double contentScale);

private:
    // The rectangles of one preview.
    struct Areas {
        // The filter rectangle at the source scale; the fetches and the other source rectangles
        // are clipped to it.
        PS::Rect srcBounds;
        // The part of the view that the image covers, in view space.
        PS::Rect dest;
        // The same part as dest, moved to source coordinates multiplied by the zoom; for zooms up
        // to 1 these are plain source coordinates.
        PS::Rect visRect;
        // The source pixels that drawing visRect takes, with the rim of kZoomRim when enlarging.
        PS::Rect imageRect;
        // The area the result is to cover after this preview; larger than imageRect when something
        // must be rendered.
        PS::Rect fetchRect;
        // The source pixels that must be held: the input of a render of fetchRect, or just
        // imageRect for the unprocessed document.
        PS::Rect needRect;
    };

    // Sets the flag for the life of the scope.
    class InDisplay {
    public:
        explicit InDisplay(bool& flag) : flag_(flag) { flag_ = true; }
        ~InDisplay() { flag_ = false; }
        InDisplay(const InDisplay&) = delete;
        InDisplay& operator=(const InDisplay&) = delete;

    private:
        bool& flag_;
    };

    PS::Parameters& Set() { return static_cast<PS::Parameters&>(*paramSet.params); }
    // A sample as a colour component: 8 bits / 255, 16 bits × 2^-15, 32 bits as it is.
    static float SampleValue(const uint8_t* sample, int32_t depth);
    void RunPreview(PS::Rect& viewRect, void* platformContext, bool display, int32_t& status, double contentScale);
    // A failed render: status 3, renderFailed, nothing drawn, and the failure's message (when
    // it has one) in a message box.
    void ReportFailure(const PS::FailureReport& failure, PS::Rect& viewRect, int32_t& status);
    // The zoom of this preview and the source scale; drops the source when its scale changed.
    float SettleZoom(const PS::Rect& viewRect, float& scale, bool& recentre);
    void DropSource();
    void PlaceImage(const PS::Rect& viewRect, int64_t shownW, int64_t shownH, bool recentre);
    Areas Locate(const PS::Rect& viewRect, const PS::Rect& srcBounds, float z, int32_t shownW, int32_t shownH);
    bool ResultCovers(const PS::Rect& imageRect) const;
    std::vector<PS::ExtraInput> PlanFetch(Areas& areas, bool unprocessed);
    void FetchExtraInputs(const std::vector<PS::ExtraInput>& listed, const PS::Rect& srcBounds, float scale);
    void FetchSource(const PS::Rect& rect, float scale);
    void RenderMissing(const Areas& areas, float scale);
    void RenderStrips(const PS::Rect& fetchRect);
    void RenderInto(PS::ImageBuffer& out);
    void Show(double contentScale, PS::Rect& viewRect, const Areas& areas, float z, bool unprocessed,
              void* platformContext);
    void DropExtraInputs();
};

// ---- Construction and the simple slots ----

template <class HOST>
Viewer<HOST>::Viewer(HOST* viewerHost, PS::Parameters* params)
    : ViewerBase(params),
      host(viewerHost),
      zoomedImage(viewerHost->Call()),
      zoomedMask(viewerHost->Call()),
      output(std::make_unique<PS::ImageBuffer>(viewerHost->Call())),
      source(viewerHost) {
    if (!host->HasChannelPorts()) {
        zoomParam.sliderMax.SetFloat(100.0);
        zoomParam.max.SetFloat(100.0);
    }
}

template <class HOST>
uint64_t Viewer<HOST>::GetImageWidth() {
    // The width at the source scale, without the enlargement of a zoom above 1. The difference is
    // taken in 64 bits, and reversed bounds give 0 instead of a huge unsigned number.
    return uint64_t(std::max<int64_t>(int64_t(source.image.imageBounds.right) - source.image.imageBounds.left, 0));
}

template <class HOST>
uint64_t Viewer<HOST>::GetImageHeight() {
    return uint64_t(std::max<int64_t>(int64_t(source.image.imageBounds.bottom) - source.image.imageBounds.top, 0));
}

template <class HOST>
bool Viewer<HOST>::GetPixel(int32_t x, int32_t y, std::array<float, 4>& color) {
    const double s = GetContentScale();
    const float z = zoom;
    const auto toSource = [s, z](int32_t v, int32_t offset, int32_t origin) {
        int64_t p = int64_t(PS::RectMath::Saturate(v * double(s))) - offset;
        if (z > 1.0f)
            p = int64_t(std::trunc(double(p) / double(z)));
        return p + origin;
    };
    const PS::ImageBuffer& image = source.image;
    const int64_t sx = toSource(x, offsetX, image.imageBounds.left);
    const int64_t sy = toSource(y, offsetY, image.imageBounds.top);
    const PS::Rect rect = image.GetRect();
    color.fill(0.0f);
    if (sy < rect.top || sy >= rect.bottom || sx < rect.left || sx >= rect.right)
        return false;
    for (int32_t channel = 0; channel < 4; ++channel) {
        if (channel >= image.planes) {
            color[size_t(channel)] = 1.0f;
            continue;
        }
        color[size_t(channel)] = SampleValue(image.SampleAt(int32_t(sy), int32_t(sx), channel), image.depth);
    }
    return true;
}

template <class HOST>
float Viewer<HOST>::SampleValue(const uint8_t* sample, int32_t depth) {
    if (depth == 8)
        return float(*sample) / 255.0f;
    if (depth == 16) {
        // Copied bytewise, because the sample pointer need not be aligned for a wider type. Full
        // scale is 32768, which gives 1.0, not 65535.
        uint16_t value = 0;
        std::memcpy(&value, sample, sizeof value);
        return float(value) * 0.000030517578f;
    }
    float value = 0.0f;
    std::memcpy(&value, sample, sizeof value);
    return value;
}

template <class HOST>
void Viewer<HOST>::ConvertPoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY, bool toView) {
    const float z = zoom;
    const PS::Rect bounds = source.image.imageBounds;
    if (toView) {
        const auto view = [z](int64_t d) { return z > 1.0f ? int64_t(PS::RectMath::Saturate(double(d) * z)) : d; };
        outX = PS::RectMath::Saturate(view(int64_t(x) - bounds.left) + offsetX);
        outY = PS::RectMath::Saturate(view(int64_t(y) - bounds.top) + offsetY);
        return;
    }
    const auto back = [z](int64_t d) { return z > 1.0f ? int64_t(std::trunc(double(d) / z)) : d; };
    outX = PS::RectMath::Saturate(back(int64_t(x) - offsetX) + bounds.left);
    outY = PS::RectMath::Saturate(back(int64_t(y) - offsetY) + bounds.top);
}

template <class HOST>
void Viewer<HOST>::SetOffset(int32_t x, int32_t y) {
    const double s = GetContentScale();
    const int32_t nx = PS::RectMath::Saturate(x * s);
    const int32_t ny = PS::RectMath::Saturate(y * s);
    if (nx == offsetX && ny == offsetY)
        return;
    offsetX = nx;
    offsetY = ny;
    Invalidate();
}

template <class HOST>
void Viewer<HOST>::PreviewInLogicalUnits(int32_t& x, int32_t& y, int32_t& width, int32_t& height, void* platformContext,
                                         bool display, int32_t& status, double contentScale) {
    PS::Rect rect = PS::RectMath::FromOrigin(x, y, width, height);
    if (host->IsHighResolutionDisplay())
        rect = PS::RectMath::Multiply(rect, contentScale);
    DisplayPreview(rect, platformContext, display, status, contentScale);
    if (host->IsHighResolutionDisplay())
        rect = PS::RectMath::Divide(rect, contentScale);
    x = rect.left;
    y = rect.top;
    width = PS::RectMath::Saturate(int64_t(rect.right) - rect.left);
    height = PS::RectMath::Saturate(int64_t(rect.bottom) - rect.top);
}

// ---- DisplayPreview ----

template <class HOST>
void Viewer<HOST>::DisplayPreview(PS::Rect& viewRect, void* platformContext, bool display, int32_t& status,
                                  double contentScale) {
    status = 0;
    viewRect = PS::RectMath::Bounded(viewRect);
    centerX = PS::RectMath::Saturate((int64_t(viewRect.right) + viewRect.left) / 2);
    centerY = PS::RectMath::Saturate((int64_t(viewRect.bottom) + viewRect.top) / 2);
    // A nested event loop of this preview (its message box) asks again: nothing is done and,
    // for a drawing call, nothing is drawn.
    const RenderLock::Scope held(renderLock);
    if (!held.Taken()) {
        if (display)
            viewRect = {viewRect.top, viewRect.left, viewRect.top, viewRect.left};
        return;
    }
    // Both the lock and the flag end with the scope, also when the failure report throws.
    const InDisplay shown(inDisplay);
    try {
        RunPreview(viewRect, platformContext, display, status, contentScale);
    } catch (...) {
        ReportFailure(PS::FailureReport::OfCurrentException(), viewRect, status);
    }
}

template <class HOST>
void Viewer<HOST>::ReportFailure(const PS::FailureReport& failure, PS::Rect& viewRect, int32_t& status) {
    if (failure.message) {
        if (panel != nullptr)
            panel->ShowViewerError(*failure.message);
        else
            System::Alert(*failure.message, "Viewer Error", System::kAlertOk);
    }
    status = 3;
    renderFailed = true;
    viewRect = {viewRect.top, viewRect.left, viewRect.top, viewRect.left};
}

template <class HOST>
void Viewer<HOST>::RunPreview(PS::Rect& viewRect, void* platformContext, bool display, int32_t& status,
                              double contentScale) {
    // A view without area shows nothing; the view state waits for one that has.
    if (viewRect.IsEmpty()) {
        status = 1;
        return;
    }
    bool unprocessed = showOriginal;
    float scale = 1.0f;
    bool recentre = false;
    const float z = SettleZoom(viewRect, scale, recentre);
    host->scale = scale;
    sourceScale = scale;
    const PS::Rect srcBounds = PS::RectMath::Multiply(host->GetFilterRect(), scale);
    const int32_t w = srcBounds.Width(), h = srcBounds.Height();
    const int32_t shownW = z > 1.0f ? PS::RectMath::Saturate(double(float(w) * z)) : w;
    const int32_t shownH = z > 1.0f ? PS::RectMath::Saturate(double(float(h) * z)) : h;
    PlaceImage(viewRect, shownW, shownH, recentre);
    Areas areas = Locate(viewRect, srcBounds, z, shownW, shownH);
    const std::vector<PS::ExtraInput> listed = PlanFetch(areas, unprocessed);
    if (unprocessed) {
        DropExtraInputs();
    } else {
        FetchExtraInputs(listed, srcBounds, scale);
    }
    if (!sourceValid || !PS::RectMath::Contains(source.image.GetRect(), areas.needRect))
        FetchSource(PS::RectMath::Intersect(unprocessed ? areas.needRect : PS::RectMath::Grow(areas.needRect, kMargin),
                                            srcBounds),
                    scale);
    if (!unprocessed)
        RenderMissing(areas, scale);
    if (output->Data() == nullptr)
        unprocessed = true;
    if (display)
        Show(contentScale, viewRect, areas, z, unprocessed, platformContext);
    if (unprocessed)
        status = 1;
}

template <class HOST>
float Viewer<HOST>::SettleZoom(const PS::Rect& viewRect, float& scale, bool& recentre) {
    TakeZoomEntry();
    // A view still at its fit fits again when the panel has changed its size; a zoom chosen by
    // hand stays.
    if (AtFitZoom() && (viewRect.Width() != fitWidth || viewRect.Height() != fitHeight))
        resetPending = true;
    float z = zoom;
    if (resetPending)
        z = float(host->FitScale(viewRect));
    scale = host->EffectiveScale(std::min(float(GetContentScale()), z));
    const float held = source.image.scale;
    const bool sameScale = std::fabs(scale - held) <= 1.1920929e-7f * std::max(std::fabs(scale), std::fabs(held));
    // Above a content scale of 1 the source scale also changes between zooms of 1 and more
    // (100 % to 200 % at scale 2 takes the source from 1 to 2): a source and a result of the
    // old scale must not be mixed with rectangles of the new one.
    if (sourceValid && sameScale && !zoomRegimeChanged && !resetPending) {
        recentre = false;
        return z;
    }
    if (!(sourceValid && sameScale)) {
        if ((zoomRegimeChanged || resetPending) && z <= 1.0f)
            z = scale;
        DropSource();
    }
    SetZoom(z);
    if (resetPending) {
        fitZoom = zoom;
        fitWidth = viewRect.Width();
        fitHeight = viewRect.Height();
    }
    recentre = resetPending;
    zoomRegimeChanged = false;
    resetPending = false;
    return z;
}

template <class HOST>
void Viewer<HOST>::DropSource() {
    sourceValid = false;
    source.image.Reset();
    source.mask.Reset();
    output->Reset();
    zoomedImage.Reset();
    zoomedMask.Reset();
    DropExtraInputs();
}

template <class HOST>
void Viewer<HOST>::DropExtraInputs() {
    source.extraInputs = PS::ExtraBuffers();
    source.extraInputIds.clear();
}

template <class HOST>
void Viewer<HOST>::PlaceImage(const PS::Rect& viewRect, int64_t shownW, int64_t shownH, bool recentre) {
    if (recentre) {
        offsetX = PS::RectMath::Saturate((int64_t(viewRect.right) - shownW - viewRect.left) / 2);
        offsetY = PS::RectMath::Saturate((int64_t(viewRect.bottom) - shownH - viewRect.top) / 2);
    }
    if (offsetX + shownW < viewRect.left)
        offsetX = PS::RectMath::Saturate(int64_t(viewRect.left) - 1 - shownW);
    if (offsetX > viewRect.right)
        offsetX = PS::RectMath::Saturate(int64_t(viewRect.right) - 1);
    if (offsetY + shownH < viewRect.top)
        offsetY = PS::RectMath::Saturate(int64_t(viewRect.top) - 1 - shownH);
    if (offsetY > viewRect.bottom)
        offsetY = PS::RectMath::Saturate(int64_t(viewRect.bottom) - 1);
}

template <class HOST>
typename Viewer<HOST>::Areas Viewer<HOST>::Locate(const PS::Rect& viewRect, const PS::Rect& srcBounds, float z,
                                                  int32_t shownW, int32_t shownH) {
    Areas areas;
    areas.srcBounds = srcBounds;
    const PS::Rect image =
        PS::RectMath::FromOrigin(int64_t(offsetX) + viewRect.left, int64_t(offsetY) + viewRect.top, shownW, shownH);
    areas.dest = PS::RectMath::Intersect(viewRect, image);
    const double factor = z > 1.0f ? double(z) : 1.0;
    const int64_t originX = PS::RectMath::Saturate(srcBounds.left * factor);
    const int64_t originY = PS::RectMath::Saturate(srcBounds.top * factor);
    areas.visRect = PS::RectMath::Move(areas.dest, originX - viewRect.left - offsetX, originY - viewRect.top - offsetY);
    if (z > 1.0f) {
        const auto down = [z](int32_t v) { return PS::RectMath::Saturate(double(float(v) / z)); };
        const PS::Rect shown = {down(areas.visRect.top), down(areas.visRect.left), down(areas.visRect.bottom),
                                down(areas.visRect.right)};
        areas.imageRect = PS::RectMath::Intersect(PS::RectMath::Grow(shown, kZoomRim), srcBounds);
    } else {
        areas.imageRect = areas.visRect;
    }
    return areas;
}

template <class HOST>
bool Viewer<HOST>::ResultCovers(const PS::Rect& imageRect) const {
    return output->Data() != nullptr && !paramSet.dirty && PS::RectMath::Contains(output->GetRect(), imageRect);
}

template <class HOST>
std::vector<PS::ExtraInput> Viewer<HOST>::PlanFetch(Areas& areas, bool unprocessed) {
    areas.fetchRect = areas.needRect = areas.imageRect;
    std::vector<PS::ExtraInput> listed;
    if (unprocessed)
        return listed;
    if (!ResultCovers(areas.imageRect))
        areas.fetchRect = PS::RectMath::Intersect(PS::RectMath::Grow(areas.imageRect, kMargin), areas.srcBounds);
    areas.needRect =
        PS::RectMath::Intersect(host->InputRect(Set(), areas.fetchRect, areas.srcBounds, listed), areas.srcBounds);
    return listed;
}

template <class HOST>
void Viewer<HOST>::FetchExtraInputs(const std::vector<PS::ExtraInput>& listed, const PS::Rect& srcBounds, float scale) {
    if (!sourceValid || source.extraInputs.Size() != listed.size()) {
        source.extraInputs = PS::ExtraBuffers(host->Call(), listed.size());
        source.extraInputIds.clear();
        for (const PS::ExtraInput& input : listed)
            source.extraInputIds.push_back(input.source);
    }
    for (size_t i = 0; i < listed.size(); ++i) {
        PS::ImageBuffer& buffer = source.extraInputs[i];
        const PS::Rect r = PS::RectMath::Intersect(listed[i].rect, srcBounds);
        if (source.extraInputIds[i] != listed[i].source) {
            buffer.Reset();
            source.extraInputIds[i] = listed[i].source;
        }
        if (!sourceValid || !PS::RectMath::Contains(buffer.GetRect(), r))
            host->AcquirePreview(buffer, listed[i].source,
                                 PS::RectMath::Intersect(PS::RectMath::Grow(r, kMargin), srcBounds), scale);
    }
}

template <class HOST>
void Viewer<HOST>::FetchSource(const PS::Rect& rect, float scale) {
    // Image and mask are fetched for the same rectangle and scale, because drawing addresses both
    // with the same coordinates.
    host->AcquirePreview(source.image, 0, rect, scale);
    if (host->PreviewUsesMask())
        host->Acquire(source.mask, 1, rect, 1, -1, 0, scale, false);
    // Set last, so a fetch that throws while the source is invalid leaves it invalid.
    sourceValid = true;
}

template <class HOST>
void Viewer<HOST>::RenderMissing(const Areas& areas, float scale) {
    if (ResultCovers(areas.imageRect))
        return;
    // Both render paths take their bounds from source.image.imageBounds, so an empty image is
    // fetched once more before them.
    if (source.image.imageBounds.IsEmpty())
        FetchSource(areas.needRect, scale);
    // The parameters are unchanged and a result exists, so only the parts it lacks are rendered.
    if (output->Data() != nullptr && !paramSet.dirty) {
        RenderStrips(areas.fetchRect);
        return;
    }
    output->AllocateLike(source.image, areas.fetchRect);
    RenderInto(*output);
    // Cleared only after the render has returned: if it throws, changed parameters stay marked and
    // the next preview renders again.
    paramSet.dirty = false;
}

template <class HOST>
void Viewer<HOST>::RenderStrips(const PS::Rect& fetchRect) {
    const PS::Rect old = output->GetRect();
    output->Resize(fetchRect);
    const PS::Rect& f = fetchRect;
    const PS::Rect bounds = source.image.imageBounds;
    host->PrepareRenderLate(Set(), bounds, host->PrepareRender(Set(), bounds));
    const PS::Rect strips[] = {
        {f.top, f.left, old.top, f.right},          // top
        {old.top, f.left, old.bottom, old.left},    // left
        {old.top, old.right, old.bottom, f.right},  // right
        {old.bottom, f.left, f.bottom, f.right},    // bottom
    };
    const bool exists[] = {f.top<old.top, f.left<old.left, f.right> old.right, f.bottom> old.bottom};
    for (size_t i = 0; i < 4; ++i) {
        if (!exists[i])
            continue;
        PS::ImageBuffer strip(host->Call());
        strip.SubView(*output, strips[i]);
        host->Render(Set(), source.image, strip, source.mask, source.extraInputs.First());
    }
}

template <class HOST>
void Viewer<HOST>::RenderInto(PS::ImageBuffer& out) {
    const PS::Rect bounds = source.image.imageBounds;
    host->PrepareRenderLate(Set(), bounds, host->PrepareRender(Set(), bounds));
    host->Render(Set(), source.image, out, source.mask, source.extraInputs.First());
}

template <class HOST>
void Viewer<HOST>::Show(double contentScale, PS::Rect& viewRect, const Areas& areas, float z, bool unprocessed,
                        void* platformContext) {
    const PS::ImageBuffer* shown = unprocessed ? &source.image : output.get();
    const PS::ImageBuffer* mask = &source.mask;
    PS::Rect area = areas.imageRect;
    if (z > 1.0f) {
        zoomedImage.Reset();
        zoomedMask.Reset();
        try {
            PS::ImageBuffer visible(host->Call());
            visible.SubView(*shown, areas.imageRect);
            host->ReadScaled(zoomedImage, visible, areas.visRect, z);
            shown = &zoomedImage;
            area = areas.visRect;
            if (mask->Data() != nullptr) {
                PS::ImageBuffer visibleMask(host->Call());
                visibleMask.SubView(*mask, areas.imageRect);
                host->ReadScaled(zoomedMask, visibleMask, areas.visRect, z);
                mask = &zoomedMask;
            }
        } catch (...) {
            // Drawn without enlargement, or (when only the mask failed) enlarged without the mask.
            if (shown != &zoomedImage) {
                area = areas.imageRect;
            } else {
                zoomedMask.Reset();
                mask = &zoomedMask;
            }
        }
    }
    // Nothing of the image lies in the view (or nothing was fetched): nothing is drawn.
    if (area.IsEmpty() || shown->Data() == nullptr) {
        viewRect = {viewRect.top, viewRect.left, viewRect.top, viewRect.left};
        return;
    }
    ShowPixels(contentScale, viewRect, area, areas.dest, *shown, *mask, platformContext);
}

template <class HOST>
void Viewer<HOST>::ShowPixels(double contentScale, PS::Rect& viewRect, const PS::Rect& srcRect, const PS::Rect& dstRect,
                              const PS::ImageBuffer& image, const PS::ImageBuffer& mask, void* platformContext) {
    const PixelMap pixels(srcRect, image, mask);
    FilterDisplayPixelsProc display = host->filterRecord != nullptr ? host->filterRecord->displayPixels : nullptr;
    if (display == nullptr) {
        viewRect = {viewRect.top, viewRect.left, viewRect.top, viewRect.left};
        return;
    }
    // Asked before the host is entered: the question takes the host lock itself.
    const bool highResolution = host->IsHighResolutionDisplay();
    PS::HostLock::Scope lock(&host->hostLock);
    viewRect = dstRect;
    PS::Rect d = dstRect;
    PS::Rect s = srcRect;
    if (highResolution) {
        d = PS::RectMath::Divide(d, contentScale);
        s = PS::RectMath::Divide(s, contentScale);
    }
    display(&pixels.Map(), &s, d.top, d.left, platformContext);
}

}  // namespace OV::Host::Param
