#pragma once

#include "FilterAPI/FilterTypes.h"
#include "FilterHost/Documents/Document.h"

#include <utility>
#include <vector>

namespace FilterHost {

// The output of a run. It starts as a copy of the original document, but its pixels are
// copied from the original only where and when they are first needed (an area handed to the
// plug-in, a write by a host service, the end of the run): a filter that rewrites every pixel
// then costs one pass over the document less. Whoever reads or writes output pixels asks for
// their area first.
class OutputDocument {
public:
    // output takes original's shape; its pixel storage is reused when large enough.
    OutputDocument(const Document& original, Document& output);

    // The output document with the pixels of rect (clipped to the image) current.
    Document& Prepare(const FilterRect32& rect);
    // The output document with every pixel current.
    Document& Complete();
    const Document& Original() const { return original_; }

private:
    void PrepareRow(int32_t y, int32_t left, int32_t right);
    void CopyFromOriginal(int32_t y, int32_t left, int32_t right);

    const Document& original_;
    Document& output_;
    // Per row, the sorted, disjoint column spans [first, second) that are current.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> current_;
};

}  // namespace FilterHost
