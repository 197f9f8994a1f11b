#include "OVHostParam_wxUI/Dialog/FullScreenLayout.h"

#include "OVHostParam_wxUI/ViewerPanel.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include <memory>

namespace OV::Host::Param {

namespace {

constexpr long AllDecorations = wxFULLSCREEN_ALL;

}  // namespace

FullScreenLayout::FullScreenLayout(wxWindow& panel, wxDialog& dialog, wxButton* returnButton)
    : panel_(panel),
      dialog_(dialog),
      returnButton_(returnButton),
      affirmativeId_(dialog.GetAffirmativeId()),
      escapeId_(dialog.GetEscapeId()) {
    dialog_.SetAffirmativeId(wxID_NONE);
    dialog_.SetEscapeId(wxID_NONE);
    if (wxSizer* top = dialog_.GetSizer())
        HideAround(*top);
    dialog_.ShowFullScreen(true, AllDecorations);
    dialog_.Layout();
    panel_.SetFocus();
}

// Items hidden before are not visited, so they stay hidden afterwards. A sizer item is neither
// hidden nor shown itself: showing a sizer shows everything in it, also what was hidden before,
// so its visibility is left to the items it holds.
void FullScreenLayout::HideAround(wxSizer& sizer) {
    for (size_t index = 0; index < sizer.GetItemCount(); ++index) {
        wxSizerItem* item = sizer.GetItem(index);
        if (!item->IsShown())
            continue;
        items_.push_back({&sizer, index, item->GetBorder()});
        item->SetBorder(0);
        if (item->IsSizer())
            HideAround(*item->GetSizer());
        else if (item->GetWindow() != &panel_)
            item->Show(false);
    }
}

void FullScreenLayout::Restore() {
    dialog_.ShowFullScreen(false, AllDecorations);
    dialog_.SetAffirmativeId(affirmativeId_);
    dialog_.SetEscapeId(escapeId_);
    for (const SavedItem& saved : items_) {
        wxSizerItem* item = saved.sizer->GetItem(saved.index);
        item->SetBorder(saved.border);
        if (!item->IsSizer())
            item->Show(true);
    }
    RestoreReturnButton();
    dialog_.Layout();
}

// Making a button the toolkit's default also makes it the window's default item: the item the
// window had is put back.
void FullScreenLayout::RestoreReturnButton() {
    if (!returnButton_)
        return;
    wxWindow* const defaultItem = dialog_.GetDefaultItem();
    returnButton_->SetDefault();
    dialog_.SetDefaultItem(defaultItem);
}

const wxTopLevelWindow& FullScreenLayout::SavedWindow() const { return dialog_; }

void EnterFullScreen(ViewerPanel& panel, wxDialog& dialog, wxButton* returnButton) {
    if (!panel.GetFullScreenState())
        panel.SetFullScreenState(std::make_unique<FullScreenLayout>(panel, dialog, returnButton));
}

void LeaveFullScreen(ViewerPanel& panel) {
    if (!panel.GetFullScreenState())
        return;
    const std::unique_ptr<FullScreenState> state = panel.TakeFullScreenState();
    if (auto* layout = dynamic_cast<FullScreenLayout*>(state.get()))
        layout->Restore();
}

}  // namespace OV::Host::Param
