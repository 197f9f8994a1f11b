#include "FilterHost/Gimp/GimpBridge.h"

#include <libgimp/gimp.h>

namespace {

void Query() { FilterHost::GimpBridge::Query(); }

void Run(const gchar* name, gint paramCount, const GimpParam* params, gint* returnCount, GimpParam** returns) {
    FilterHost::GimpBridge::Run(name, paramCount, params, returnCount, returns);
}

}  // namespace

const GimpPlugInInfo PLUG_IN_INFO = {nullptr, nullptr, Query, Run};

MAIN()
