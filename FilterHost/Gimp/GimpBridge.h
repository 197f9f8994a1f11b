#pragma once

#include <libgimp/gimp.h>

namespace FilterHost {

// The GIMP 2.10 plug-in filterhost-gimp: every plug-in of the interface found where filterhost
// finds them becomes a procedure of GIMP's (ProcedureNames), run by GimpFilterRun. No exception
// leaves Query or Run: a failure is GIMP's error status with its reason as the message.
class GimpBridge {
public:
    // At GIMP's start: one procedure per plug-in; bundles that cannot be read are named on
    // standard error and left out.
    static void Query();
    static void Run(const gchar* name, gint paramCount, const GimpParam* params, gint* returnCount,
                    GimpParam** returns);
};

}  // namespace FilterHost
