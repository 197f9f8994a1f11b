#include "FilterHost/Display/DisplayScale.h"
#include "FilterHost/Display/DisplayService.h"
#include "FilterHost/Run/PluginHost.h"
#include "FilterHost/Testing/HostFixture.h"
#include "FilterHost/tests/Display/GuiSession.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace FilterHost {
namespace {

constexpr int kWidth = 40, kHeight = 20;  // logical units
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

// GDK_SCALE=2 is the display's scale for the host, the toolkit's windows and the drawing: a map
// of two pixels per logical unit lands one pixel per device pixel in a real window.
class ScaledDisplay : public Testing::GuiSession {
protected:
    void SetUp() override {
        setenv("GDK_SCALE", "2", 1);
        GuiSession::SetUp();
    }

    // Draws stripes of one device pixel through the display service in the area's paint.
    static gboolean Paint(GtkWidget*, cairo_t* cr, gpointer data) {
        auto* self = static_cast<ScaledDisplay*>(data);
        std::vector<uint8_t> stripes(size_t(kWidth * 2 * kHeight * 2 * 3));
        for (size_t pixel = 0; pixel < stripes.size() / 3; ++pixel) {
            const bool red = pixel % 2 == 0;
            stripes[pixel * 3] = red ? 255 : 0;
            stripes[pixel * 3 + 2] = red ? 0 : 255;
        }
        FilterPixelMap map{};
        map.version = FILTER_PIXEL_MAP_VERSION;
        map.bounds = {0, 0, kHeight * 2, kWidth * 2};
        map.imageMode = FILTER_MODE_RGB;
        map.rowBytes = kWidth * 2 * 3;
        map.colBytes = 3;
        map.planeBytes = 1;
        map.baseAddr = stripes.data();
        FilterDisplayContext context{cr, {0, 0, kHeight, kWidth}};
        const FilterRect32 logical{0, 0, kHeight, kWidth};
        self->painted = self->service->Display(&map, &logical, 0, 0, &context);
        return TRUE;
    }

    HostOptions options;
    HostLog log;
    std::optional<DisplayService> service;
    FilterResult painted = 1;
};

TEST_F(ScaledDisplay, TheMapLandsPixelForPixelAtScaleTwo) {
    EXPECT_EQ(DisplayScale::Factor(), 2);
    PluginHost host(Testing::ScriptedPlugin::Entry, options, log);
    service.emplace(host, options, log);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, kWidth, kHeight);
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(area, "draw", G_CALLBACK(Paint), this);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    gtk_widget_show_all(window);
    Pump();
    EXPECT_EQ(gtk_widget_get_scale_factor(area), 2);
    EXPECT_EQ(painted, FILTER_OK);

    GdkPixbuf* shot = Shot(gtk_widget_get_window(area), kWidth, kHeight, "ScaledDisplay");
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(gdk_pixbuf_get_width(shot), kWidth * 2);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{2, 0}, std::pair{40, 17}, std::pair{78, 39}})
        EXPECT_EQ(PixelOf(shot, x, y), kRed) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{1, 0}, std::pair{3, 5}, std::pair{41, 17}, std::pair{79, 39}})
        EXPECT_EQ(PixelOf(shot, x, y), kBlue) << x << ", " << y;
    g_object_unref(shot);
    gtk_widget_destroy(window);

    // The property the plug-in asks says the same.
    intptr_t scale = 0;
    Testing::ScriptedPlugin::script = Testing::ScriptedPlugin::OnStart([&](FilterRecord& r) {
        return r.propertyProcs->getPropertyProc(FILTER_PROPERTY_SIGNATURE, FILTER_PROPERTY_HIGH_DPI, 0, &scale,
                                                nullptr);
    });
    EXPECT_EQ(host.Run(Testing::PatternDocument(2, 2), false).result, FILTER_OK);
    Testing::ScriptedPlugin::script = nullptr;
    EXPECT_EQ(scale, 2);
}

}  // namespace
}  // namespace FilterHost
