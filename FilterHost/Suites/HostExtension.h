#pragma once

#include "FilterAPI/FilterRecord.h"
#include "FilterHost/Documents/Document.h"
#include "FilterHost/Documents/OutputDocument.h"

namespace FilterHost {

// A service that joins the host for a run: it fills its part of the filter record (document
// description, descriptor parameters, display, colour services) once the host has prepared the
// record for a document, and takes it back when the run ends. Pixels it writes go to the
// output, through OutputDocument::Prepare of their area.
class HostExtension {
public:
    virtual ~HostExtension() = default;
    virtual void BeginRun(FilterRecord& record, const Document& input, OutputDocument& output) = 0;
    virtual void EndRun(FilterRecord& record) = 0;
};

}  // namespace FilterHost
