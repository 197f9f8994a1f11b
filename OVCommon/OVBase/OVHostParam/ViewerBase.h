#pragma once

#include "OVHostParam/RenderLock.h"
#include "OVParam/Param.h"

#include <array>
#include <cstdint>

class wxDC;

namespace OV::Host::Param {

class BoundControl;
class Parameters;
class ViewerWindow;

// The host-independent model of the live preview: the previewed parameter set, the zoom entry
// and factor, the offset of the shown image, the state flags, and the commands of the panel
// and the dialog. Coordinates are view pixels (backing pixels) unless stated otherwise.
class ViewerBase {
public:
    // The previewed parameter set, which the viewer does not own.
    struct ParamSetEntry {
        Parameters* params = nullptr;
        bool dirty = true;
    };

    // Previews params (the dialog's live set, borrowed); no panel yet.
    explicit ViewerBase(Parameters* params);
    ViewerBase(const ViewerBase&) = delete;
    ViewerBase& operator=(const ViewerBase&) = delete;

    // ---- Virtual operations, in slot order ----
    virtual ~ViewerBase();
    // Called on every idle event of the panel.
    virtual void ServiceHost() = 0;
    // The preview without drawing, over the view rectangle (x, y, width, height) in logical
    // units; the rectangle comes back as the area the preview covers.
    virtual void UpdatePreview(int32_t& x, int32_t& y, int32_t& width, int32_t& height) = 0;
    // The preview drawn into dc; the rectangle comes back as the area actually drawn. status:
    // 0 the rendered preview, 1 the unprocessed document, 3 the render failed.
    virtual void DrawPreview(int32_t& x, int32_t& y, int32_t& width, int32_t& height, wxDC& dc, int32_t& status) = 0;
    // The size of the source image (its image bounds).
    virtual uint64_t GetImageWidth() = 0;
    virtual uint64_t GetImageHeight() = 0;
    // The panel's content scale factor when useContentScale is set, else 1.
    virtual double GetContentScale();
    // The colour of the source pixel under the view point, channels 0 to 3 (1 beyond the
    // buffer's planes); false and zeros outside the source.
    virtual bool GetPixel(int32_t x, int32_t y, std::array<float, 4>& color) = 0;
    // Converts a point from source to view coordinates (toView) or back.
    virtual void ConvertPoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY, bool toView) = 0;
    // Called on every idle event of the panel.
    virtual void IdleHook() = 0;
    // There is no render thread: false, false, nothing, at once, false.
    virtual bool IsThreaded() = 0;
    virtual bool IsQueued() = 0;
    virtual void CancelRender() = 0;
    virtual void WaitIdle() = 0;
    virtual bool UpdateProgress() = 0;
    // The offset from the panel's drag, in logical units; repaints when it changes.
    virtual void SetOffset(int32_t x, int32_t y) = 0;

    // ---- Commands of the panel and the dialog ----
    // Repaints the panel; its next paint runs the preview.
    void Invalidate();
    // A preview is running (a nested event loop is inside it) or queued.
    bool IsBusy();
    // Clamped to the zoom entry's range (percent); scales the offset about the last centre.
    void SetZoom(float z);
    // Through the whole numbers upwards and their reciprocals downwards.
    void ZoomIn();
    void ZoomOut();
    // One step in (or out) about the view point (x, y), in the coordinates of the offset (view
    // pixels from the corner of the view): the document point there stays there.
    void ZoomAbout(bool in, int32_t x, int32_t y);
    // Takes over a value that a bound control wrote into the zoom entry; an entry that is not
    // a number is put back to the current zoom.
    void TakeZoomEntry();
    // "Reset Viewer": fit and centre at the next preview.
    void ResetView();
    // The zoom is still the one the last fit chose: no zoom step or typed zoom since. Such a view
    // fits again at the next preview once the panel has changed its size.
    bool AtFitZoom() const;
    void ToggleShowOriginal();
    // The dialog calls this after every parameter change that needs a new render.
    void ParametersChanged();
    // The history of the parameter set; false, and nothing changes, when there is nothing
    // to undo, redo or revert.
    bool UndoParameters();
    bool RedoParameters();
    bool RevertParameters();
    // The dialog's controls show the parameter set again.
    void UpdateControls();
    // The offset in the panel's logical units.
    void GetOffset(int32_t& x, int32_t& y);
    // The size of the shown image in backing pixels.
    uint64_t GetDisplayWidth();
    uint64_t GetDisplayHeight();
    // The size of a document pixel on the shown image, in backing pixels: the source's scale,
    // magnified by the zoom above 1. Unlike the shown image's size, not rounded to whole pixels.
    double DocumentPixelSize() const;

    // ---- Fields ----
    ParamSetEntry paramSet;
    ViewerWindow* panel = nullptr;
    std::array<BoundControl*, 2> zoomControls{};
    // The zoom in percent: "Zoom", Float, key 0, flags 0x1, 1 to 800 (slider 1 to 400).
    Param zoomParam;
    float zoom = 1.0f;
    // The scale of the source the last preview showed (source pixels per document pixel).
    float sourceScale = 1.0f;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t centerX = 0;
    int32_t centerY = 0;
    RenderLock renderLock;
    bool renderFailed = false;
    bool zoomRegimeChanged = false;
    bool resetPending = true;
    // The zoom the last fit settled at (0 before the first), and the view size it fitted.
    float fitZoom = 0.0f;
    int32_t fitWidth = 0;
    int32_t fitHeight = 0;
    bool sourceValid = false;
    bool showOriginal = false;
    bool inDisplay = false;
    bool useContentScale = true;

private:
    // After a history step that changed something: a new render and the controls updated.
    bool AfterHistoryStep(bool changed);
    void TransferZoomToControls();
};

}  // namespace OV::Host::Param
