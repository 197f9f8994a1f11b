#include "Zindle/Dialog/NativeWindow.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace Zindle {

namespace {

GtkWindow* AsGtkWindow(wxWindow& window) { return GTK_WINDOW(window.GetHandle()); }

}  // namespace

wxRect NativeWindow::Rect() const {
    GtkWindow* window = AsGtkWindow(window_);
    wxRect rect;
    gtk_window_get_position(window, &rect.x, &rect.y);
    gtk_window_get_size(window, &rect.width, &rect.height);
    return rect;
}

void NativeWindow::Place(const wxRect& rect) {
    GtkWindow* window = AsGtkWindow(window_);
    gtk_window_resize(window, rect.width, rect.height);
    gtk_window_move(window, rect.x, rect.y);
}

}  // namespace Zindle
