#include "FilterHost/Display/ColorService.h"
#include "FilterHost/Testing/HostFixture.h"
#include "FilterHost/tests/Display/GuiSession.h"

#include <functional>
#include <optional>
#include <string>

namespace FilterHost {
namespace {

constexpr uint8_t kPrompt[] =
    "\x0c"
    "Choose Color";

// What the chooser looked like when the user met it.
struct Seen {
    std::string title;
    bool modal = false;
    GtkWindow* owner = nullptr;
};

// The plug-in's window with the chooser over it; the "user" answers the chooser from GTK's
// main loop by pressing one of its buttons.
class ColorChooserTest : public Testing::GuiSession {
protected:
    void SetUp() override {
        GuiSession::SetUp();
        dialog = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(dialog), "Zindle");
        gtk_window_set_default_size(GTK_WINDOW(dialog), 300, 200);
        gtk_widget_show_all(dialog);
        Pump();
    }
    void TearDown() override { gtk_widget_destroy(dialog); }

    // Asks the colour services for a colour starting at (r, g, b); answer runs on the chooser
    // once it is on screen.
    FilterResult Ask(FilterColorServicesInfo& info, std::function<void(GtkDialog*)> answer) {
        answer_ = std::move(answer);
        g_timeout_add(200, &ColorChooserTest::Drive, this);
        HostOptions options;
        HostLog log;
        PluginHost host(Testing::ScriptedPlugin::Entry, options, log);
        ColorService service(host, options, log, true);
        FilterResult result = 1;
        Testing::ScriptedPlugin::script = Testing::ScriptedPlugin::OnStart([&](FilterRecord& r) {
            result = r.colorServices(&info);
            return FILTER_OK;
        });
        host.Run(Testing::PatternDocument(2, 2), false);
        Testing::ScriptedPlugin::script = nullptr;
        return result;
    }

    static FilterColorServicesInfo Choose(int16_t r, int16_t g, int16_t b) {
        FilterColorServicesInfo info{};
        info.infoSize = int32_t(sizeof info);
        info.selector = FILTER_COLOR_CHOOSE;
        info.colorComponents[0] = r;
        info.colorComponents[1] = g;
        info.colorComponents[2] = b;
        info.selectorParameter.pickerPrompt = kPrompt;
        return info;
    }

    static void Press(GtkDialog* chooser, GtkResponseType response) {
        gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(chooser, response)));
    }

    GtkWidget* dialog = nullptr;
    Seen seen;

private:
    static GtkDialog* OpenChooser() {
        GList* windows = gtk_window_list_toplevels();
        GtkDialog* found = nullptr;
        for (GList* item = windows; item; item = item->next)
            if (GTK_IS_COLOR_CHOOSER_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data)))
                found = GTK_DIALOG(item->data);
        g_list_free(windows);
        return found;
    }

    static gboolean Drive(gpointer data) {
        auto* self = static_cast<ColorChooserTest*>(data);
        GtkDialog* chooser = OpenChooser();
        if (!chooser)
            return G_SOURCE_CONTINUE;
        GtkWindow* window = GTK_WINDOW(chooser);
        self->seen = {gtk_window_get_title(window), gtk_window_get_modal(window) != 0,
                      gtk_window_get_transient_for(window)};
        GdkWindow* root = gdk_get_default_root_window();
        if (GdkPixbuf* shot = Shot(root, gdk_window_get_width(root), gdk_window_get_height(root), "ColorChooser"))
            g_object_unref(shot);
        self->answer_(chooser);
        return G_SOURCE_REMOVE;
    }

    std::function<void(GtkDialog*)> answer_;
};

TEST_F(ColorChooserTest, OkReturnsTheChosenColour) {
    FilterColorServicesInfo info = Choose(255, 127, 0);
    const FilterResult result = Ask(info, [](GtkDialog* chooser) {
        GdkRGBA start{};
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(chooser), &start);
        EXPECT_NEAR(start.red, 1.0, 1e-6);
        EXPECT_NEAR(start.green, 127 / 255.0, 1e-6);
        const GdkRGBA picked{0.2, 0.4, 0.6, 1.0};
        gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(chooser), &picked);
        Press(chooser, GTK_RESPONSE_OK);
    });
    EXPECT_EQ(result, FILTER_OK);
    EXPECT_EQ(seen.title, "Choose Color");
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.owner, GTK_WINDOW(dialog));
    EXPECT_EQ(info.colorComponents[0], 51);
    EXPECT_EQ(info.colorComponents[1], 102);
    EXPECT_EQ(info.colorComponents[2], 153);
}

TEST_F(ColorChooserTest, CancelLeavesTheColour) {
    FilterColorServicesInfo info = Choose(1, 2, 3);
    const FilterResult result = Ask(info, [](GtkDialog* chooser) { Press(chooser, GTK_RESPONSE_CANCEL); });
    EXPECT_EQ(result, FILTER_ERR_CANCEL);
    EXPECT_EQ(info.colorComponents[0], 1);
    EXPECT_EQ(info.colorComponents[2], 3);
}

}  // namespace
}  // namespace FilterHost
