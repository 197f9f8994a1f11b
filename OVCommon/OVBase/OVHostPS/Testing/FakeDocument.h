#pragma once

// A document served to the host adapter the way a host serves it: through the record's
// advance protocol and, when a test asks for them, through channel ports and a colour-space
// suite. Built on FakeServices (buffers, handles, progress, abort).

#include "OVHostPS/ImageModes.h"
#include "OVHostPS/Pixels/ImageBuffer.h"
#include "OVHostPS/RectMath.h"
#include "OVHostPS/Testing/FakeHost.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace OV::Host::PS::Testing {

// What the fake answers to a request it cannot serve, so a faulty request shows in the result.
constexpr FilterResult kRefused = -9999;

// A sample value given as a fraction of the depth's range, stored at that depth.
inline void StoreFraction(uint8_t* sample, int32_t depth, double fraction) {
    // The fraction belongs in 0 to 1. 0.5 becomes 128 at 8 bits (127.5 rounds away from zero) and
    // 16384 at 16 bits; 2.0 would give 510 and wrap to 254 at 8 bits.
    if (depth == 8) {
        *sample = uint8_t(std::lround(fraction * 255));
    } else if (depth == 16) {
        const auto v = uint16_t(std::lround(fraction * 32768));
        // Copied bytewise because sample is a byte pointer with no promise of 16-bit alignment.
        std::memcpy(sample, &v, 2);
    } else {
        const auto v = float(fraction);
        std::memcpy(sample, &v, 4);
    }
}

// Returns the raw stored number, not a fraction: a half-bright 16-bit sample reads as 16384.
// Divide by Largest(depth) to get the fraction back.
inline double ReadSample(const uint8_t* sample, int32_t depth) {
    if (depth == 8)
        return *sample;
    if (depth == 16) {
        uint16_t v;
        std::memcpy(&v, sample, 2);
        return v;
    }
    // Any depth other than 8 or 16 is taken as a 32-bit float, here and in StoreFraction.
    float v;
    std::memcpy(&v, sample, 4);
    return v;
}

// The largest sample of a depth: 255, 32768, 1.0.
inline double Largest(int32_t depth) { return depth == 8 ? 255.0 : depth == 16 ? 32768.0 : 1.0; }

struct FakeDocument {
    static inline FakeDocument* current = nullptr;

    // One channel of the document as a port: samples of the original (read) or the result
    // (written), or of a temporary port's own storage.
    struct Port {
        Rect bounds;
        int32_t depth;
        // Points at a plane of original or result, or at own for a temporary port; null once the
        // port is disposed.
        std::vector<uint8_t>* samples;
        std::vector<uint8_t> own;
    };

    FakeServices& services;
    FilterRecord& record;
    int32_t width, height, depth, planes;
    std::vector<std::vector<uint8_t>> original;  // plane by plane, row-major
    std::vector<std::vector<uint8_t>> result;
    std::vector<uint8_t> selection;  // 8-bit, when the document has one
    // Counted only while failAdvanceAfter is zero or more; otherwise it stays 0. outputsServed is
    // the count to use for tiles.
    int advances = 0;
    int failAdvanceAfter = -1;  // this many advances succeed, the next fails
    FilterResult failWith = 0;
    int abortAfterTiles = -1;  // the abort callback says yes after this many outputs
    int outputsServed = 0;
    std::vector<Rect> outputRects;
    // Noted before the request is checked, so refused reads appear here too. For scaled reads it
    // is the rectangle in destination coordinates.
    std::vector<Rect> portReads;  // rectangles read through ports, as placed

    // Channel ports and the document description.
    std::deque<Port> ports;
    // The description links these entries by pointer, so the vector must not be resized after
    // OfferChannelPorts.
    std::vector<FilterChannelInfo> channels;  // colour channels, then transparency
    FilterDocumentInfo info{};
    FilterChannelPortsSuite portsSuite{&CountLevels, &GetDepth,         &GetBounds, &ReadLevel,
                                       &WriteBase,   &ReadScaledPixels, &NewPort,   &DisposePort};
    // The three null entries have no implementation here; the adapter under test can call just the
    // two conversions.
    FilterColorSpaceSuite colorSuite{&Convert8, &Convert16, nullptr, nullptr, nullptr};
    bool offerPorts = false;  // what the basic suite hands out
    bool offerColors = true;
    FilterBasicSuite basic{&AcquireSuite, &ReleaseSuite};

    FakeDocument(FakeServices& s, int32_t mode, int32_t w, int32_t h, bool transparency)
        : services(s),
          record(s.record),
          width(w),
          height(h),
          depth(ImageModes::BitsPerSample(mode)),
          planes(ImageModes::ColorChannels(mode, 1) + (transparency ? 1 : 0)) {
        current = this;
        record.imageMode = int16_t(mode);
        record.depth = int16_t(depth);
        record.planes = int16_t(planes);
        record.filterCase =
            transparency ? FILTER_CASE_EDITABLE_TRANSPARENCY_NO_SELECTION : FILTER_CASE_FLAT_NO_SELECTION;
        record.filterRect = {0, 0, int16_t(h), int16_t(w)};
        // The 16-bit rectangle above can hold edges up to 32767; this one carries the size in full
        // for plug-ins that use 32-bit coordinates.
        s.bigDocument.filterRect32 = {0, 0, h, w};
        record.imageSize = {h, w};
        record.advanceState = &Advance;
        record.sSPBasic = &basic;
        record.abortProc = &Abort;
        // The pattern below runs from 0.10 to 0.88 in steps of 0.02. Pixel (2, 1) of plane 1 gets
        // 2 + 3 + 7 = 12, so 0.34, stored as 87 at 8 bits. One step in x, y or plane always
        // changes the value, so an offset by one row, column or plane shows up.
        original.assign(size_t(planes), std::vector<uint8_t>(PlaneBytes()));
        // A different value at every pixel and plane, away from both ends of the range.
        for (int32_t p = 0; p < planes; ++p)
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    StoreFraction(At(original[size_t(p)], x, y), depth, 0.1 + 0.02 * ((x + 3 * y + 7 * p) % 40));
        // Starting result as a copy means pixels the plug-in leaves alone still compare equal to
        // original.
        result = original;
    }
    // Clears current whichever document it points at, so a second document must not overlap this
    // one's lifetime.
    ~FakeDocument() { current = nullptr; }
    // A copy would leave the record, the current pointer and the ports referring to the first
    // object.
    FakeDocument(const FakeDocument&) = delete;
    FakeDocument& operator=(const FakeDocument&) = delete;

    size_t SampleBytes() const { return size_t(depth / 8); }
    size_t PlaneBytes() const { return size_t(width) * size_t(height) * SampleBytes(); }
    // Does no bounds check; callers keep x and y inside the document, as Deliver does through
    // Inside.
    uint8_t* At(std::vector<uint8_t>& plane, int32_t x, int32_t y) const {
        return plane.data() + (size_t(y) * size_t(width) + size_t(x)) * SampleBytes();
    }
    double Original(int32_t p, int32_t x, int32_t y) { return ReadSample(At(original[size_t(p)], x, y), depth); }
    double Result(int32_t p, int32_t x, int32_t y) { return ReadSample(At(result[size_t(p)], x, y), depth); }

    // The description with one port per plane (colour channels in the target composite list,
    // the transparency plane in its own list), at the given list version.
    void OfferChannelPorts(int32_t version = FILTER_CHANNEL_INFO_VERSION) {
        // Colour planes come first and transparency, when there is one, is the last plane, so this
        // count is also the index of the transparency plane.
        const int32_t colors = planes - (HasTransparency() ? 1 : 0);
        channels.assign(size_t(planes), FilterChannelInfo{});
        for (int32_t p = 0; p < planes; ++p) {
            // A deque keeps references to its elements valid when more are appended, which is what
            // lets a port's address serve as its handle. The port also keeps the address of the
            // plane vector, so original and result must not gain or lose planes from here on.
            Port& port = ports.emplace_back(Port{{0, 0, height, width}, depth, &original[size_t(p)], {}});
            Port& write = ports.emplace_back(Port{{0, 0, height, width}, depth, &result[size_t(p)], {}});
            FilterChannelInfo& c = channels[size_t(p)];
            c.version = version;
            c.port = reinterpret_cast<FilterChannelPort>(&port);
            c.writePort = reinterpret_cast<FilterChannelPort>(&write);
            c.bounds = {0, 0, height, width};
            c.depth = depth;
            c.shown = 1;
            c.target = 1;
            // Relies on the colour channel types being numbered consecutively from red.
            c.channelType = p < colors ? int16_t(FILTER_CHANNEL_RED + p) : int16_t(FILTER_CHANNEL_TRANSPARENCY);
            // Ends the list at the last colour channel. The transparency entry gets null as well,
            // so it forms a list of its own.
            c.next = (p + 1 < colors) ? &channels[size_t(p) + 1] : nullptr;
        }
        info.version = FILTER_DOCUMENT_INFO_VERSION;
        info.targetCompositeChannels = &channels[0];
        // Target and merged lists share the same entries, so the document looks the same whichever
        // of the two the adapter reads.
        info.mergedCompositeChannels = &channels[0];
        info.targetTransparency = HasTransparency() ? &channels[size_t(colors)] : nullptr;
        info.mergedTransparency = info.targetTransparency;
        info.targetLayerIndex = -1;
        record.documentInfo = &info;
        offerPorts = true;
    }
    // Read from the record at each call, so changing filterCase in a test changes the answer; it
    // relies on the flat case having a lower number.
    bool HasTransparency() const { return record.filterCase >= FILTER_CASE_EDITABLE_TRANSPARENCY_NO_SELECTION; }

    void AddSelection(uint8_t inside) {
        // One byte per pixel whatever the document's depth, with the same value everywhere. The
        // vector being non-empty is what makes Advance serve masks.
        selection.assign(size_t(width) * size_t(height), inside);
        record.haveMask = 1;
    }

    static int32_t AcquireSuite(const char* name, int32_t, const void** suite) {
        FakeDocument& d = *current;
        *suite = nullptr;
        // The requested version is ignored. A suite that is switched off answers like an unknown
        // name, with a null pointer and the missing-suite code.
        if (d.offerPorts && std::string(name) == FILTER_CHANNEL_PORTS_SUITE)
            *suite = &d.portsSuite;
        if (d.offerColors && std::string(name) == FILTER_COLOR_SPACE_SUITE)
            *suite = &d.colorSuite;
        return *suite ? FILTER_OK : FILTER_ERR_SUITE_MISSING;
    }
    static int32_t ReleaseSuite(const char*, int32_t) { return FILTER_OK; }

    // ---- The advance protocol ----

    static Rect Requested(const FilterRect16& small, const FilterRect32& big) {
        // The plug-in's own flag decides which set of rectangles counts; the other set is ignored,
        // even if it was filled in.
        if (current->services.bigDocument.pluginUsing32BitCoordinates)
            return big;
        return {small.top, small.left, small.bottom, small.right};
    }
    bool Inside(const Rect& r) const {
        return r.top >= 0 && r.left >= 0 && r.bottom <= height && r.right <= width && !r.IsEmpty();
    }
    // The record's 0 to 255 value in sample units of the document: 128 gives 128 at 8 bits and
    // 16448.25 at 16 bits. Deliver turns it back into a fraction before storing, which does the
    // rounding.
    double Dummy() const { return record.dummyPlaneValue / 255.0 * Largest(depth); }

    // The planes lo .. hi (with dummies around them) of rect, interleaved or planar.
    bool Deliver(std::vector<uint8_t>& area, const std::vector<std::vector<uint8_t>>& from, const Rect& r, int lo,
                 int hi, int pre, int post, void*& data, int32_t& rowBytes, int32_t& columnBytes, int32_t& planeBytes) {
        // Checked before area is touched, so a refused request leaves the earlier buffer and
        // layout values as they were.
        if (!Inside(r) || lo < 0 || hi >= planes || hi < lo)
            return false;
        const int count = pre + (hi - lo + 1) + post;
        const bool planar = record.wantLayout == FILTER_LAYOUT_PLANAR && record.supportsAlternateLayouts;
        const size_t sb = SampleBytes();
        const size_t w = size_t(r.Width()), h = size_t(r.Height());
        area.assign(w * h * size_t(count) * sb, 0);
        // For ten 8-bit pixels per row and four planes including dummies, interleaved gives column
        // 4, row 40 and plane 1 bytes; planar gives column 1, row 10 and plane 10 times the
        // height.
        columnBytes = int32_t(planar ? sb : sb * size_t(count));
        rowBytes = int32_t(planar ? w * sb : w * sb * size_t(count));
        planeBytes = int32_t(planar ? w * h * sb : sb);
        for (int k = 0; k < count; ++k) {
            // The buffer starts at the first leading dummy, not at lo. With lo 1 and pre 1, k 0
            // maps to plane 0, which lies below lo and is therefore filled with the dummy value.
            const int p = lo - pre + k;
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (int32_t x = r.left; x < r.right; ++x) {
                    uint8_t* to = area.data() + size_t(y - r.top) * size_t(rowBytes) +
                                  size_t(x - r.left) * size_t(columnBytes) + size_t(k) * size_t(planeBytes);
                    if (p >= lo && p <= hi)
                        std::memcpy(to, At(const_cast<std::vector<uint8_t>&>(from[size_t(p)]), x, y), sb);
                    else
                        StoreFraction(to, depth, Dummy() / Largest(depth));
                }
        }
        data = area.data();
        return true;
    }

    // The output request as it stood when the tile was handed out. Commit needs it because the
    // plug-in may already have set new rectangles and planes in the record by the next advance.
    struct Pending {
        Rect rect;
        int lo, hi, pre;
        int32_t rowBytes, columnBytes, planeBytes;
    };
    std::optional<Pending> pending;
    // These own the memory behind inData, outData and maskData; the next advance may refill or
    // move them, so the plug-in's pointers last until then.
    std::vector<uint8_t> inArea, outArea, maskArea;

    // Copies planes lo to hi and drops the dummies, skipping the leading ones by adding pre. A
    // tile reaches result here and not when the plug-in writes it, so the last tile needs one more
    // advance, or a direct call, before result is compared.
    void Commit() {
        if (!pending)
            return;
        const Pending& p = *pending;
        for (int plane = p.lo; plane <= p.hi; ++plane)
            for (int32_t y = p.rect.top; y < p.rect.bottom; ++y)
                for (int32_t x = p.rect.left; x < p.rect.right; ++x)
                    std::memcpy(At(result[size_t(plane)], x, y),
                                outArea.data() + size_t(y - p.rect.top) * size_t(p.rowBytes) +
                                    size_t(x - p.rect.left) * size_t(p.columnBytes) +
                                    size_t(plane - p.lo + p.pre) * size_t(p.planeBytes),
                                SampleBytes());
        pending.reset();
    }

    static FilterResult Advance() {
        FakeDocument& d = *current;
        FilterRecord& r = d.record;
        // With failAdvanceAfter 2, the first two calls see 0 and 1 and go on; the third sees 2 and
        // fails, as do later ones. Failing before Commit leaves the tile handed out last out of
        // result.
        if (d.failAdvanceAfter >= 0 && d.advances++ >= d.failAdvanceAfter)
            return d.failWith;
        // Must come before Deliver, which overwrites outArea with the next tile.
        d.Commit();
        // Kinds of data not requested this time stay null, so a stale pointer from the last
        // advance cannot pass for fresh data.
        r.inData = r.outData = r.maskData = nullptr;
        const Rect in = Requested(r.inRect, d.services.bigDocument.inRect32);
        const Rect out = Requested(r.outRect, d.services.bigDocument.outRect32);
        const Rect mask = Requested(r.maskRect, d.services.bigDocument.maskRect32);
        if (!in.IsEmpty() && !d.Deliver(d.inArea, d.original, in, r.inLoPlane, r.inHiPlane, r.inPreDummyPlanes,
                                        r.inPostDummyPlanes, r.inData, r.inRowBytes, r.inColumnBytes, r.inPlaneBytes))
            return kRefused;
        // Without a selection a mask request is no error: maskData just stays null.
        if (!mask.IsEmpty() && !d.selection.empty()) {
            if (!d.Inside(mask))
                return kRefused;
            d.maskArea.clear();
            for (int32_t y = mask.top; y < mask.bottom; ++y)
                for (int32_t x = mask.left; x < mask.right; ++x)
                    d.maskArea.push_back(d.selection[size_t(y) * size_t(d.width) + size_t(x)]);
            r.maskData = d.maskArea.data();
            r.maskRowBytes = mask.Width();
        }
        if (!out.IsEmpty()) {
            // The three zeros are filled in by Deliver, which takes them by reference.
            Pending p{out, r.outLoPlane, r.outHiPlane, r.outPreDummyPlanes, 0, 0, 0};
            if (!d.Deliver(d.outArea, d.result, out, p.lo, p.hi, p.pre, r.outPostDummyPlanes, r.outData, p.rowBytes,
                           p.columnBytes, p.planeBytes))
                return kRefused;
            r.outRowBytes = p.rowBytes;
            r.outColumnBytes = p.columnBytes;
            r.outPlaneBytes = p.planeBytes;
            // Set after Deliver succeeds, so a refused output request leaves nothing for the next
            // advance to commit.
            d.pending = p;
            d.outputRects.push_back(out);
            ++d.outputsServed;
        }
        return FILTER_OK;
    }

    static FilterBool Abort() {
        FakeDocument& d = *current;
        // Counts tiles handed out, committed or not. With abortAfterTiles 0 the answer is yes from
        // the first call.
        return d.abortAfterTiles >= 0 && d.outputsServed >= d.abortAfterTiles;
    }

    // ---- Channel ports (nearest-neighbour scaling, depth converted as the host would) ----

    static Port& PortOf(FilterChannelPort port) { return *reinterpret_cast<Port*>(port); }
    static double Convert(double v, int32_t from, int32_t to) { return v / Largest(from) * Largest(to); }
    static void Put(uint8_t* to, int32_t toDepth, double v, int32_t fromDepth) {
        const double converted = Convert(v, fromDepth, toDepth);
        if (toDepth == 8)
            *to = uint8_t(converted);
        else if (toDepth == 16) {
            const auto s = uint16_t(converted);
            std::memcpy(to, &s, 2);
        } else {
            const auto f = float(converted);
            std::memcpy(to, &f, 4);
        }
    }
    static uint8_t* SampleIn(const FilterPixelMemoryDesc* m, int32_t row, int32_t column) {
        return static_cast<uint8_t*>(m->data) + (int64_t(row) * m->rowBits + int64_t(column) * m->colBits) / 8;
    }
    static uint8_t* PortSample(Port& port, int32_t x, int32_t y) {
        const int32_t w = port.bounds.right - port.bounds.left;
        return port.samples->data() +
               (size_t(y - port.bounds.top) * size_t(w) + size_t(x - port.bounds.left)) * size_t(port.depth / 8);
    }
    static bool Within(const Port& port, const Rect& r) { return !r.IsEmpty() && RectMath::Contains(port.bounds, r); }

    static FilterResult CountLevels(FilterChannelPort, int32_t* count) {
        *count = 1;
        return FILTER_OK;
    }
    static FilterResult GetDepth(FilterChannelPort p, int32_t* d) {
        *d = PortOf(p).depth;
        return FILTER_OK;
    }
    static FilterResult GetBounds(FilterChannelPort p, FilterRect32* b) {
        *b = PortOf(p).bounds;
        return FILTER_OK;
    }
    static FilterResult ReadLevel(FilterChannelPort p, int32_t level, FilterRect32* rect,
                                  const FilterPixelMemoryDesc* to) {
        Port& port = PortOf(p);
        current->portReads.push_back(*rect);
        // Level 0 is the single level CountLevels reports. Unlike WriteBase and ReadScaledPixels,
        // this call does not convert, so the depths must match.
        if (level != 0 || !Within(port, *rect) || to->depth != port.depth)
            return kRefused;
        for (int32_t y = rect->top; y < rect->bottom; ++y)
            for (int32_t x = rect->left; x < rect->right; ++x)
                std::memcpy(SampleIn(to, y - rect->top, x - rect->left), PortSample(port, x, y),
                            size_t(port.depth / 8));
        return FILTER_OK;
    }
    static FilterResult WriteBase(FilterChannelPort p, FilterRect32* rect, const FilterPixelMemoryDesc* from) {
        Port& port = PortOf(p);
        if (!Within(port, *rect))
            return kRefused;
        for (int32_t y = rect->top; y < rect->bottom; ++y)
            for (int32_t x = rect->left; x < rect->right; ++x)
                Put(PortSample(port, x, y), port.depth,
                    ReadSample(SampleIn(from, y - rect->top, x - rect->left), from->depth), from->depth);
        return FILTER_OK;
    }
    static FilterResult ReadScaledPixels(FilterChannelPort p, FilterRect32* read, const FilterScalingInfo* s,
                                         const FilterPixelMemoryDesc* to) {
        Port& port = PortOf(p);
        current->portReads.push_back(*read);
        const Rect src = s->sourceRect, dst = s->destinationRect;
        // Refusing empty rectangles also keeps the divisions below from dividing by zero.
        if (dst.IsEmpty() || src.IsEmpty())
            return kRefused;
        for (int32_t y = read->top; y < read->bottom; ++y)
            for (int32_t x = read->left; x < read->right; ++x) {
                // Scaling a 100-row source to 25 rows maps destination row 10 to source row 10 *
                // 100 / 25 = 40. The product is taken in 64 bits because two large sizes could
                // overflow 32.
                const int32_t sy = src.top + int32_t(int64_t(y - dst.top) * src.Height() / dst.Height());
                const int32_t sx = src.left + int32_t(int64_t(x - dst.left) * src.Width() / dst.Width());
                // Tested per pixel, so pixels before the first one outside the port have already
                // been written when the call is refused.
                if (!Within(port, {sy, sx, sy + 1, sx + 1}))
                    return kRefused;
                Put(SampleIn(to, y - read->top, x - read->left), to->depth,
                    ReadSample(PortSample(port, sx, sy), port.depth), port.depth);
            }
        return FILTER_OK;
    }
    static FilterResult NewPort(FilterChannelPort* p, const FilterRect32* bounds, int32_t d) {
        Port& port = current->ports.emplace_back(Port{*bounds, d, nullptr, {}});
        port.own.assign(size_t(Rect(*bounds).Width()) * size_t(Rect(*bounds).Height()) * size_t(d / 8), 0);
        // Set after the port is in the deque, since own's address is final only there.
        port.samples = &port.own;
        *p = reinterpret_cast<FilterChannelPort>(&port);
        return FILTER_OK;
    }
    static FilterResult DisposePort(FilterChannelPort p) {
        // The port itself stays in the deque until the document goes, so its address is not reused
        // by a later port. For a document port this drops the link and leaves the plane's samples
        // intact.
        PortOf(p).samples = nullptr;
        return FILTER_OK;
    }

    // ---- Colour spaces: simple exact maps, enough to see which way the adapter converts ----
    // CMYK (c, m, y, k) -> RGB (max - c, max - m, max - y); RGB -> CMYK with k = 0.
    // Lab (L, a, b) -> RGB (b, a, L) and back. Samples are at most max, so max - c fits.
    template <class Color>
    static FilterResult ConvertColors(int16_t from, int16_t to, Color* colors, int16_t count, uint32_t max) {
        using Sample = std::remove_reference_t<decltype(colors[0].c[0])>;
        for (int16_t i = 0; i < count; ++i) {
            auto& c = colors[i].c;
            if ((from == FILTER_SPACE_CMYK && to == FILTER_SPACE_RGB) ||
                (from == FILTER_SPACE_RGB && to == FILTER_SPACE_CMYK)) {
                // Both directions use the same arithmetic, and black is dropped: 8-bit CMYK (200,
                // 0, 0, 50) becomes RGB (55, 255, 255), and converting back gives (200, 0, 0, 0).
                for (int k = 0; k < 3; ++k)
                    c[k] = static_cast<Sample>(max - c[k]);
                c[3] = 0;
            } else if ((from == FILTER_SPACE_LAB && to == FILTER_SPACE_RGB) ||
                       (from == FILTER_SPACE_RGB && to == FILTER_SPACE_LAB)) {
                std::swap(c[0], c[2]);
            } else {
                // Other pairs are refused, including a space to itself; with count 0 the loop
                // never runs and any pair answers FILTER_OK.
                return kRefused;
            }
        }
        return FILTER_OK;
    }
    static FilterResult Convert8(int16_t from, int16_t to, FilterColor8* colors, int16_t count) {
        return ConvertColors(from, to, colors, count, 255);
    }
    static FilterResult Convert16(int16_t from, int16_t to, FilterColor16* colors, int16_t count) {
        return ConvertColors(from, to, colors, count, 32768);
    }
};

// Reads and writes of image buffers' samples in tests, as fractions of nothing: raw values.
inline double BufferSample(const ImageBuffer& buffer, int32_t plane, int32_t x, int32_t y) {
    // SampleAt takes row, column, plane, whereas these helpers take plane, x, y; keep the swap
    // when changing either.
    return ReadSample(buffer.SampleAt(y, x, plane), buffer.depth);
}

// Takes v in the buffer's own units, as BufferSample returns it. It is scaled to a fraction and
// back, with rounding for integer depths, so 200 at 8 bits is stored as 200.
inline void SetBufferSample(const ImageBuffer& buffer, int32_t plane, int32_t x, int32_t y, double v) {
    StoreFraction(buffer.SampleAt(y, x, plane), buffer.depth, v / Largest(buffer.depth));
}

}  // namespace OV::Host::PS::Testing
