#pragma once

#include <cstddef>
#include <vector>

class wxDialog;
class wxSizer;
class wxWindow;

namespace OV::Host::Param {

// A dialog's layout while its preview panel fills the screen: the affirmative and escape
// identifiers, suspended so that neither Return nor Escape ends the dialog, and every sizer
// item that was shown, with its border. Only the panel and the sizers that hold it stay shown.
class FullScreenLayout {
public:
    struct SavedItem {
        wxSizer* sizer;
        size_t index;
        int border;
    };

    // Saves the layout, hides everything but the panel's branch and shows the dialog full screen
    // with the panel focused.
    FullScreenLayout(wxWindow& panel, wxDialog& dialog);
    FullScreenLayout(const FullScreenLayout&) = delete;
    FullScreenLayout& operator=(const FullScreenLayout&) = delete;

    // Ends full screen and puts back the identifiers, borders and items that were shown.
    void Restore();

    wxDialog& Dialog() const { return dialog_; }
    const std::vector<SavedItem>& SavedItems() const { return items_; }

private:
    void HideAround(wxSizer& sizer);

    wxWindow& panel_;
    wxDialog& dialog_;
    int affirmativeId_;
    int escapeId_;
    std::vector<SavedItem> items_;
};

}  // namespace OV::Host::Param
