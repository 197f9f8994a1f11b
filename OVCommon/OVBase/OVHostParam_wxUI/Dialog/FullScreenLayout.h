#pragma once

#include "OVHostParam_wxUI/FullScreenState.h"

#include <cstddef>
#include <vector>

class wxButton;
class wxDialog;
class wxSizer;
class wxWindow;

namespace OV::Host::Param {

class ViewerPanel;

// A dialog's layout while its preview panel fills the screen: the affirmative and escape
// identifiers, suspended so that neither Return nor Escape ends the dialog, and every sizer
// item that was shown, with its border. Only the panel and the sizers that hold it stay shown.
// Hiding the button that Return presses takes away its state as the toolkit's default button,
// so it is made the default again afterwards.
class FullScreenLayout : public FullScreenState {
public:
    struct SavedItem {
        wxSizer* sizer;
        size_t index;
        int border;
    };

    // Saves the layout, hides everything but the panel's branch and shows the dialog full screen
    // with the panel focused. returnButton: the dialog's button that Return presses, or null.
    FullScreenLayout(wxWindow& panel, wxDialog& dialog, wxButton* returnButton);
    FullScreenLayout(const FullScreenLayout&) = delete;
    FullScreenLayout& operator=(const FullScreenLayout&) = delete;

    // Ends full screen and puts back the identifiers, borders and items that were shown, and
    // the return button as the toolkit's default button.
    void Restore();

    const wxTopLevelWindow& SavedWindow() const override;
    const std::vector<SavedItem>& SavedItems() const { return items_; }

private:
    void HideAround(wxSizer& sizer);
    void RestoreReturnButton();

    wxWindow& panel_;
    wxDialog& dialog_;
    wxButton* returnButton_;
    int affirmativeId_;
    int escapeId_;
    std::vector<SavedItem> items_;
};

// The preview panel fills the dialog's screen; the panel keeps the saved layout. Nothing
// happens when it already keeps one.
void EnterFullScreen(ViewerPanel& panel, wxDialog& dialog, wxButton* returnButton);
// The dialog as it was before EnterFullScreen; nothing happens when the panel keeps no layout.
void LeaveFullScreen(ViewerPanel& panel);

}  // namespace OV::Host::Param
