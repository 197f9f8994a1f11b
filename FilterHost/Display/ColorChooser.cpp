/*
 * Asks the user for a colour with a modal GTK dialog and waits for the answer. Choose makes sure
 * GTK is running, finds an owner window, scales the 0..255 starting colour to GTK's 0..1 and turns
 * the choice back with Byte.
 */
#include "FilterHost/Display/ColorChooser.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace FilterHost {

namespace {

void RequireToolkit() {
    if (gdk_display_get_default())
        return;
    // Has to come before gtk_init_check, which would otherwise set the process's locale and could
    // change how numbers are read and written, for instance with a decimal comma.
    gtk_disable_setlocale();
    if (!gtk_init_check(nullptr, nullptr))
        throw std::runtime_error("the colour picker needs a display, and there is none");
}

// The active top-level window, else the last visible one: the window the picker belongs to.
GtkWindow* Owner() {
    GList* windows = gtk_window_list_toplevels();
    GtkWindow* owner = nullptr;
    for (GList* item = windows; item; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        // Menus and tooltips are windows too, but no dialog's owner.
        if (!gtk_widget_get_visible(GTK_WIDGET(window)) || gtk_window_get_window_type(window) != GTK_WINDOW_TOPLEVEL)
            continue;
        if (gtk_window_is_active(window)) {
            owner = window;
            break;
        }
        owner = window;
    }
    // Frees the list only; the windows in it belong to GTK.
    g_list_free(windows);
    return owner;
}

// Rounds, so that a starting colour left alone comes back unchanged: 200 / 255 * 255 gives 200
// even if the product falls just short of it.
uint8_t Byte(double component) { return uint8_t(std::lround(std::clamp(component, 0.0, 1.0) * 255)); }

struct Utf8Deleter {
    void operator()(gchar* text) const { g_free(text); }
};

}  // namespace

std::optional<ColorChooser::Rgb> ColorChooser::Choose(const std::string& title, const Rgb& initial) {
    RequireToolkit();
    // GTK wants UTF-8 and the prompt may hold other bytes; the call returns a new string that has
    // to be freed with g_free.
    const std::unique_ptr<gchar, Utf8Deleter> valid(g_utf8_make_valid(title.c_str(), gssize(title.size())));
    GtkWidget* dialog = gtk_color_chooser_dialog_new(valid.get(), Owner());
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
    const GdkRGBA start{initial[0] / 255.0, initial[1] / 255.0, initial[2] / 255.0, 1.0};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &start);
    // Blocks in a nested main loop until the user answers. The colour has to be read before the
    // dialog is destroyed.
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    GdkRGBA chosen{};
    gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &chosen);
    gtk_widget_destroy(dialog);
    if (response != GTK_RESPONSE_OK)
        return std::nullopt;
    return Rgb{Byte(chosen.red), Byte(chosen.green), Byte(chosen.blue)};
}

}  // namespace FilterHost
