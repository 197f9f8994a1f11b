#pragma once

#include <wx/gdicmn.h>

class wxWindow;

namespace Zindle {

// A shown window whose size the toolkit leaves to the platform (its native file chooser
// ignores the toolkit's sizing), measured and placed through GTK.
class NativeWindow {
public:
    explicit NativeWindow(wxWindow& window) : window_(window) {}

    // Where the window is on the screen, and its size.
    wxRect Rect() const;
    // Gives the window this size and position on the screen.
    void Place(const wxRect& rect);

private:
    wxWindow& window_;
};

}  // namespace Zindle
