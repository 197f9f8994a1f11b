#pragma once

#include "FilterHost/Testing/DescriptorHarness.h"

#include <cstdlib>

namespace FilterHost::Testing {

// Reads a descriptor handle as a careless plug-in might: every key with every getter (the one
// of its type and the others), nested objects opened in turn. Any input must end in answers,
// never in a crash or a leak.
inline void WalkDescriptor(DescriptorHarness& h, FilterHandle handle, int depth = 0) {
    FilterReadDescriptor token = h.read.openReadDescriptorProc(handle, nullptr);
    if (!token)
        return;
    FilterFourCC key = 0, type = 0, unit = 0, classType = 0;
    int32_t flags = 0, integer = 0;
    double number = 0;
    FilterBool flag = 0;
    while (h.read.getKeyProc(token, &key, &type, &flags)) {
        h.read.getIntegerProc(token, &integer);
        h.read.getFloatProc(token, &number);
        h.read.getUnitFloatProc(token, &unit, &number);
        h.read.getBooleanProc(token, &flag);
        h.read.getEnumeratedProc(token, &unit);
        FilterHandle text = nullptr;
        if (h.read.getTextProc(token, &text) == FILTER_OK)
            h.service.Dispose(text);
        FilterHandle object = nullptr;
        if (h.read.getObjectProc(token, &classType, &object) == FILTER_OK) {
            if (depth > ActionDescriptor::kMaxDepth)
                std::abort();  // the handle's nesting should have been refused
            WalkDescriptor(h, object, depth + 1);
            h.service.Dispose(object);
        }
    }
    h.read.closeReadDescriptorProc(token);
}

}  // namespace FilterHost::Testing
