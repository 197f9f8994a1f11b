#include "FilterHost/Gimp/GimpBridge.h"

#include "FilterHost/Files/HostPaths.h"
#include "FilterHost/Gimp/GimpFilterRun.h"
#include "FilterHost/Gimp/ProcedureNames.h"
#include "FilterHost/Plugins/PluginCatalog.h"

#include <cstdio>
#include <new>
#include <set>
#include <stdexcept>
#include <string>

namespace FilterHost {

namespace {

// The procedure's arguments and what it returns (the status, and the reason of a failure).
constexpr GimpParamDef kArguments[] = {
    {GIMP_PDB_INT32, const_cast<gchar*>("run-mode"),
     const_cast<gchar*>("The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1), RUN-WITH-LAST-VALS (2) }")},
    {GIMP_PDB_IMAGE, const_cast<gchar*>("image"), const_cast<gchar*>("Input image")},
    {GIMP_PDB_DRAWABLE, const_cast<gchar*>("drawable"), const_cast<gchar*>("Input drawable")},
    {GIMP_PDB_STRING, const_cast<gchar*>("settings"),
     const_cast<gchar*>("The settings: an action as filterhost --play reads it; empty for the last used settings")},
};
constexpr gint kArgumentCount = gint(sizeof kArguments / sizeof kArguments[0]);

std::vector<PluginCatalog::Entry> Catalog() {
    const PluginCatalog catalog(HostPaths::PluginFolders({}));
    for (const std::string& problem : catalog.Problems())
        std::fprintf(stderr, "filterhost-gimp: skipped %s\n", problem.c_str());
    return catalog.Entries();
}

void Register(const BundleInfo& info) {
    const std::string procedure = ProcedureNames::Procedure(info);
    const std::string label = info.name + "...";
    const std::string blurb = info.fullName.empty() ? info.name : info.fullName;
    const std::string help = "Runs the filter plug-in " + info.bundle.string() +
                             " with its own dialog (interactive), with a settings string (non-interactive) or "
                             "with its last settings (with last values).";
    gimp_install_procedure(procedure.c_str(), blurb.c_str(), help.c_str(), "filterhost", "filterhost", "2027",
                           label.c_str(), ProcedureNames::ImageTypes(info).c_str(), GIMP_PLUGIN, kArgumentCount, 0,
                           kArguments, nullptr);
    gimp_plugin_menu_register(procedure.c_str(), ProcedureNames::MenuPath(info).c_str());
}

GimpFilterRun::Mode ModeOf(gint runMode) {
    switch (runMode) {
    case GIMP_RUN_INTERACTIVE:
        return GimpFilterRun::Mode::Interactive;
    case GIMP_RUN_WITH_LAST_VALS:
        return GimpFilterRun::Mode::LastValues;
    default:
        return GimpFilterRun::Mode::NonInteractive;
    }
}

// The bundle whose procedure is name, as Query registered it.
BundleInfo BundleOf(const std::string& name) {
    for (const PluginCatalog::Entry& entry : Catalog())
        if (ProcedureNames::Procedure(entry.info) == name)
            return entry.info;
    throw std::runtime_error("no plug-in of the procedure " + name + " is installed any more");
}

GimpPDBStatusType Filter(const gchar* name, gint paramCount, const GimpParam* params) {
    if (paramCount < kArgumentCount)
        throw std::runtime_error(std::string(name) + " takes " + std::to_string(kArgumentCount) + " arguments");
    const BundleInfo info = BundleOf(name);
    const char* settings = params[3].data.d_string;
    GimpFilterRun run(info, ModeOf(params[0].data.d_int32), settings ? settings : "");
    const auto outcome = run.Run(params[1].data.d_image, params[2].data.d_drawable);
    if (outcome == GimpFilterRun::Outcome::Cancelled)
        return GIMP_PDB_CANCEL;
    if (params[0].data.d_int32 != GIMP_RUN_NONINTERACTIVE)
        gimp_displays_flush();
    return GIMP_PDB_SUCCESS;
}

}  // namespace

void GimpBridge::Query() {
    try {
        std::set<std::string> registered;
        for (const PluginCatalog::Entry& entry : Catalog()) {
            const std::string procedure = ProcedureNames::Procedure(entry.info);
            if (!registered.insert(procedure).second) {
                std::fprintf(stderr, "filterhost-gimp: skipped %s: its procedure %s is another plug-in's\n",
                             entry.info.bundle.c_str(), procedure.c_str());
                continue;
            }
            Register(entry.info);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "filterhost-gimp: %s\n", error.what());
    }
}

void GimpBridge::Run(const gchar* name, gint paramCount, const GimpParam* params, gint* returnCount,
                     GimpParam** returns) {
    // GIMP reads the values after Run returns, until the next call.
    static GimpParam values[2];
    static std::string reason;
    *returnCount = 1;
    *returns = values;
    values[0].type = GIMP_PDB_STATUS;
    gegl_init(nullptr, nullptr);
    gimp_plugin_enable_precision();
    try {
        values[0].data.d_status = Filter(name, paramCount, params);
        return;
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
    } catch (const std::exception& error) {
        reason = error.what();
    }
    values[0].data.d_status = GIMP_PDB_EXECUTION_ERROR;
    values[1].type = GIMP_PDB_STRING;
    values[1].data.d_string = reason.data();
    *returnCount = 2;
}

}  // namespace FilterHost
