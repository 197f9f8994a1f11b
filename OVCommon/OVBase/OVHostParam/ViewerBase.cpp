#include "OVHostParam/ViewerBase.h"

#include "OVHostPS/RectMath.h"
#include "OVHostParam/BoundControl.h"
#include "OVHostParam/ViewerWindow.h"
#include "OVParam/Parameters.h"

#include <algorithm>
#include <cmath>

namespace OV::Host::Param {

namespace {

constexpr float kFloatEpsilon = 1.1920929e-7f;

Param MakeZoomParam() {
    Param zoom(ParamType::Float, "Zoom", 0, 0, 0x1);
    zoom.value.SetFloat(100.0);
    zoom.defaultValue.SetFloat(100.0);
    zoom.sliderMin.SetFloat(1.0);
    zoom.sliderMax.SetFloat(400.0);
    zoom.min.SetFloat(1.0);
    zoom.max.SetFloat(800.0);
    return zoom;
}

// The offset scaled by z / old about center, in float as the zoom is.
int32_t ScaleAbout(int32_t offset, int32_t center, float old, float z) {
    const float scaled = static_cast<float>(int64_t(offset) - center) / old * z;
    return PS::RectMath::Saturate(double(center) + std::trunc(double(scaled)));
}

}  // namespace

ViewerBase::ViewerBase(Parameters* params) : paramSet{params, true}, zoomParam(MakeZoomParam()) {}

ViewerBase::~ViewerBase() = default;

double ViewerBase::GetContentScale() {
    if (!useContentScale || panel == nullptr)
        return 1.0;
    return panel->ContentScaleFactor();
}

void ViewerBase::Invalidate() {
    if (panel != nullptr)
        panel->RefreshView();
}

bool ViewerBase::IsBusy() {
    const RenderLock::Scope held(renderLock);
    return !held.Taken() || IsQueued();
}

void ViewerBase::SetZoom(float z) {
    if (std::isnan(z))
        return;
    const double min = zoomParam.min.AsFloat();
    const double max = zoomParam.max.AsFloat();
    // The limits are percent, so the factor is compared times 100: infinity becomes 8.0 with a
    // maximum of 800. NaN had to leave earlier because it would pass both comparisons.
    if (min > static_cast<double>(100.0f * z))
        z = static_cast<float>(min / 100.0);
    if (static_cast<double>(100.0f * z) > max)
        z = static_cast<float>(max / 100.0);
    const float old = zoom;
    if (std::fabs(old - z) <= std::max(std::fabs(z), std::fabs(old)) * kFloatEpsilon)
        return;
    // Both offsets need the old factor, so they are scaled before zoom is overwritten.
    offsetX = ScaleAbout(offsetX, centerX, old, z);
    offsetY = ScaleAbout(offsetY, centerY, old, z);
    // Moves that stay at 1 or above, such as 3 to 1, leave both flags alone; 0.5 to 1 and 1 to 0.5
    // set them.
    if (old < 1.0f || z < 1.0f) {
        renderFailed = false;
        zoomRegimeChanged = true;
    }
    zoom = z;
    zoomParam.value.SetFloat(static_cast<double>(z) * 100.0);
    Invalidate();
    TransferZoomToControls();
}

void ViewerBase::TakeZoomEntry() {
    const double typed = zoomParam.value.AsFloat();
    if (std::isnan(typed)) {
        zoomParam.value.SetFloat(static_cast<double>(zoom) * 100.0);
        TransferZoomToControls();
        return;
    }
    SetZoom(static_cast<float>(typed / 100.0));
}

void ViewerBase::TransferZoomToControls() {
    for (BoundControl* control : zoomControls)
        if (control != nullptr)
            control->TransferToWindow();
}

void ViewerBase::ZoomIn() {
    const float z = zoom;
    if (z >= 1.0f) {
        SetZoom(std::floor(z + 0.5f) + 1.0f);
        return;
    }
    // From 1/3, n is 3 - 1 = 2 and the zoom becomes 1/2. From 0.9, n would be 0; the floor of 0.5
    // avoids the division by zero and gives 2.
    const float n = std::floor(1.0f / z + 0.5f) - 1.0f;
    SetZoom(1.0f / std::max(n, 0.5f));
}

void ViewerBase::ZoomOut() {
    const float z = zoom;
    // From 1.2 the rounded value less one is 0, so the floor of 0.5 applies; from 0.5 the other
    // branch gives 1/3.
    if (z > 1.0f)
        SetZoom(std::max(std::floor(z + 0.5f) - 1.0f, 0.5f));
    else
        SetZoom(1.0f / (std::floor(1.0f / z + 0.5f) + 1.0f));
}

void ViewerBase::ZoomAbout(bool in, int32_t x, int32_t y) {
    const int32_t lastX = centerX;
    const int32_t lastY = centerY;
    centerX = x;
    centerY = y;
    if (in)
        ZoomIn();
    else
        ZoomOut();
    centerX = lastX;
    centerY = lastY;
}

void ViewerBase::ResetView() {
    renderFailed = false;
    showOriginal = false;
    resetPending = true;
    Invalidate();
}

bool ViewerBase::AtFitZoom() const { return fitZoom != 0.0f && zoom == fitZoom; }

void ViewerBase::ToggleShowOriginal() {
    showOriginal = !showOriginal;
    Invalidate();
}

void ViewerBase::ParametersChanged() {
    renderFailed = false;
    // Only the step from clean to dirty cancels a render; further changes before the next preview
    // find the set dirty already. No repaint is requested here, so callers do that themselves.
    if (!paramSet.dirty) {
        CancelRender();
        paramSet.dirty = true;
    }
}

bool ViewerBase::UndoParameters() { return AfterHistoryStep(paramSet.params->Undo()); }

bool ViewerBase::RedoParameters() { return AfterHistoryStep(paramSet.params->Redo()); }

bool ViewerBase::RevertParameters() { return AfterHistoryStep(paramSet.params->RevertToMark()); }

bool ViewerBase::AfterHistoryStep(bool changed) {
    if (changed) {
        ParametersChanged();
        Invalidate();
        UpdateControls();
    }
    return changed;
}

void ViewerBase::UpdateControls() {
    if (panel != nullptr)
        panel->TransferDataToTopLevel();
}

void ViewerBase::GetOffset(int32_t& x, int32_t& y) {
    const double scale = GetContentScale();
    x = PS::RectMath::Saturate(offsetX / scale);
    y = PS::RectMath::Saturate(offsetY / scale);
}

uint64_t ViewerBase::GetDisplayWidth() {
    const uint64_t width = GetImageWidth();
    return zoom <= 1.0f ? width : static_cast<uint64_t>(static_cast<float>(width) * zoom);
}

uint64_t ViewerBase::GetDisplayHeight() {
    const uint64_t height = GetImageHeight();
    return zoom <= 1.0f ? height : static_cast<uint64_t>(static_cast<float>(height) * zoom);
}

double ViewerBase::DocumentPixelSize() const { return double(sourceScale) * (zoom > 1.0f ? double(zoom) : 1.0); }

}  // namespace OV::Host::Param
