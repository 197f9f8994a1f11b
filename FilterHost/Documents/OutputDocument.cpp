#include "FilterHost/Documents/OutputDocument.h"

#include "FilterHost/Base/LargeBuffer.h"
#include "FilterHost/Documents/CacheLines.h"

#include <algorithm>
#include <cstring>

namespace FilterHost {

OutputDocument::OutputDocument(const Document& original, Document& output)
    : original_(original), output_(output), current_(size_t(std::max(original.height, 0))) {
    std::vector<uint8_t> storage = std::move(output.pixels);
    output = Document{original.width,       original.height,          original.mode,       original.depth,
                      original.colorPlanes, original.hasTransparency, original.resolution, {},
                      original.selection,   original.origin};
    // Fresh room in huge pages: some 40 page faults for a 6000 x 4000 image instead of 18 000.
    if (storage.capacity() == 0)
        LargeBuffer::Reserve(storage, original.pixels.size());
    storage.resize(original.pixels.size());
    output.pixels = std::move(storage);
}

Document& OutputDocument::Prepare(const FilterRect32& rect) {
    const int32_t left = std::max(rect.left, 0);
    const int32_t right = std::min(rect.right, output_.width);
    if (left >= right)
        return output_;
    const int32_t bottom = std::min(rect.bottom, output_.height);
    const size_t pixelBytes = output_.PixelBytes();
    for (int32_t y = std::max(rect.top, 0); y < bottom; ++y) {
        if (y + CacheLines::kRowsAhead < bottom)
            CacheLines::PrefetchForWrite(output_.Row(y + CacheLines::kRowsAhead) + size_t(left) * pixelBytes,
                                         size_t(right - left) * pixelBytes);
        PrepareRow(y, left, right);
    }
    return output_;
}

Document& OutputDocument::Complete() { return Prepare({0, 0, output_.height, output_.width}); }

// With spans [0, 10) and [20, 30), a request for [5, 25) copies only [10, 20) and leaves the
// single span [0, 30).
void OutputDocument::PrepareRow(int32_t y, int32_t left, int32_t right) {
    auto& spans = current_[size_t(y)];
    // The spans that overlap or touch [left, right) merge with it into one.
    auto first =
        std::lower_bound(spans.begin(), spans.end(), left, [](const auto& span, int32_t x) { return span.second < x; });
    auto last = first;
    int32_t from = left;
    int32_t mergedLeft = left;
    int32_t mergedRight = right;
    for (; last != spans.end() && last->first <= right; ++last) {
        if (last->first > from)
            CopyFromOriginal(y, from, last->first);
        // Everything left of from is now current, so the next gap starts there.
        from = std::max(from, last->second);
        mergedLeft = std::min(mergedLeft, last->first);
        mergedRight = std::max(mergedRight, last->second);
    }
    if (from < right)
        CopyFromOriginal(y, from, right);
    // Inserting where the merged spans were erased keeps the row sorted, which the binary search
    // above depends on.
    first = spans.erase(first, last);
    spans.insert(first, {mergedLeft, mergedRight});
}

void OutputDocument::CopyFromOriginal(int32_t y, int32_t left, int32_t right) {
    const size_t pixelBytes = output_.PixelBytes();
    std::memcpy(output_.Row(y) + size_t(left) * pixelBytes, original_.Row(y) + size_t(left) * pixelBytes,
                size_t(right - left) * pixelBytes);
}

}  // namespace FilterHost
