#include "FilterHost/Suites/ScaledRead.h"

#include "FilterHost/Base/ParallelWork.h"
#include "FilterHost/Documents/SampleDepth.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace FilterHost {

namespace {

// Samples summed and written per band of rows at the least; smaller reads stay on one thread.
constexpr int64_t kSamplesPerBand = int64_t(1) << 19;
// A written sample costs about this many summed ones: it is stored apart from its neighbours
// in the interleaved destination, which an enlargement fills with few source samples.
constexpr int64_t kWrittenWeight = 4;
constexpr size_t kMostBands = 8;

template <class Value>
Value Load(const uint8_t* bytes) {
    Value v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

template <class Value>
void Store(Value v, uint8_t* bytes) {
    std::memcpy(bytes, &v, sizeof v);
}

// (sum + count / 2) / count. A read divides by few different counts, and 64-bit division is
// slow: values of 32 bits are divided exactly by multiplying with the count's reciprocal
// rounded up to 64 bits (Lemire, Kaser and Kurz, "Faster remainder by direct computation"),
// the reciprocals kept in slots by count.
inline uint64_t RoundedMean(uint64_t sum, uint64_t count, ScaledRead::Reciprocals& reciprocals) {
    const uint64_t rounded = sum + count / 2;
    if (count == 1)
        return sum;
    if (rounded > std::numeric_limits<uint32_t>::max() || count > std::numeric_limits<uint32_t>::max())
        return rounded / count;
    ScaledRead::Reciprocal& slot = reciprocals[count % reciprocals.size()];
    if (slot.count != count)
        slot = {count, std::numeric_limits<uint64_t>::max() / count + 1};
    return uint64_t((static_cast<unsigned __int128>(slot.reciprocal) * rounded) >> 64);
}

template <class From, class To>
void ConvertAll(const uint8_t* in, size_t count, uint8_t* out, To (*convert)(From)) {
    for (size_t j = 0; j < count; ++j)
        Store<To>(convert(Load<From>(in + j * sizeof(From))), out + j * sizeof(To));
}

template <size_t kBytes>
void ScatterSamples(const uint8_t* row, size_t count, uint8_t* into, size_t columnBytes) {
    for (size_t j = 0; j < count; ++j)
        std::memcpy(into + j * columnBytes, row + j * kBytes, kBytes);
}

}  // namespace

ScaledRead::ScaledRead(const SourceImage& source, int32_t plane, std::vector<Span> rows, std::vector<Span> columns)
    : source_(source),
      plane_(plane),
      rows_(std::move(rows)),
      columns_(std::move(columns)),
      firstColumn_(columns_.front().begin),
      lastColumn_(columns_.back().end),
      singleColumns_(
          std::all_of(columns_.begin(), columns_.end(), [](const Span& span) { return span.end - span.begin == 1; })) {}

const uint8_t* ScaledRead::Sample(int64_t row, int64_t column) const {
    return source_.Pixel(row, column) + size_t(plane_) * source_.SampleBytes();
}

void ScaledRead::Run(const PixelMemory& memory) const {
    const size_t bands = Bands(memory);
    std::vector<Workspace> workspaces(bands);
    for (Workspace& workspace : workspaces) {
        workspace.columnSums.resize(size_t(lastColumn_ - firstColumn_));
        workspace.means.resize(columns_.size() * source_.SampleBytes());
        workspace.converted.resize(columns_.size() * memory.SampleBytes());
    }
    const auto bandRows = [&](size_t band) { return rows_.size() * band / bands; };
    ParallelWork::ForEach(bands,
                          [&](size_t band) { RunBand(memory, bandRows(band), bandRows(band + 1), workspaces[band]); });
}

// Bands write rows of the memory side by side, so they run at once only when its rows do
// not overlap.
size_t ScaledRead::Bands(const PixelMemory& memory) const {
    const size_t rowExtent = (columns_.size() - 1) * memory.columnBytes + memory.SampleBytes();
    if (memory.rowBytes < rowExtent)
        return 1;
    const int64_t summed = (rows_.back().end - rows_.front().begin) * (lastColumn_ - firstColumn_);
    const auto written = int64_t(rows_.size() * columns_.size());
    const size_t wanted = size_t(std::max<int64_t>((summed + kWrittenWeight * written) / kSamplesPerBand, 1));
    return std::min({wanted, ParallelWork::Workers(), kMostBands, rows_.size()});
}

void ScaledRead::RunBand(const PixelMemory& memory, size_t first, size_t last, Workspace& workspace) const {
    const bool converts = memory.depth != source_.depth;
    const uint8_t* row = converts ? workspace.converted.data() : workspace.means.data();
    for (size_t i = first; i < last; ++i) {
        if (i == first || !(rows_[i] == rows_[i - 1])) {
            if (source_.depth == 8)
                AverageRow<uint8_t>(rows_[i], workspace);
            else if (source_.depth == 16)
                AverageRow<uint16_t>(rows_[i], workspace);
            else
                AverageRow<float>(rows_[i], workspace);
            if (converts)
                ConvertRow(workspace.means.data(), workspace.converted.data(), memory.depth);
        }
        Scatter(row, columns_.size(), memory.SampleBytes(), memory.At(int64_t(i), 0), memory.columnBytes);
    }
}

template <class Value>
void ScaledRead::AverageRow(const Span& span, Workspace& workspace) const {
    if constexpr (std::is_floating_point_v<Value>) {
        // Summed sample by sample in the order of the plain mean, so the rounding is its own.
        for (size_t j = 0; j < columns_.size(); ++j) {
            double sum = 0;
            for (int64_t y = span.begin; y < span.end; ++y)
                for (int64_t x = columns_[j].begin; x < columns_[j].end; ++x)
                    sum += double(Load<Value>(Sample(y, x)));
            const auto count = uint64_t(span.end - span.begin) * uint64_t(columns_[j].end - columns_[j].begin);
            Store(Value(sum / double(count)), workspace.means.data() + j * sizeof(Value));
        }
    } else if (singleColumns_ && span.end - span.begin == 1) {
        // One sample under each destination pixel, as when enlarging: taken as it is.
        for (size_t j = 0; j < columns_.size(); ++j)
            std::memcpy(workspace.means.data() + j * sizeof(Value), Sample(span.begin, columns_[j].begin),
                        sizeof(Value));
    } else {
        uint64_t* sums = workspace.columnSums.data();
        SumColumns<Value>(span, sums);
        // Locals, as the stores of means could otherwise alias the members.
        const Span* columns = columns_.data();
        const size_t count = columns_.size();
        const int64_t firstColumn = firstColumn_;
        uint8_t* means = workspace.means.data();
        Reciprocals& reciprocals = workspace.reciprocals;
        const auto height = uint64_t(span.end - span.begin);
        for (size_t j = 0; j < count; ++j) {
            uint64_t sum = 0;
            for (int64_t x = columns[j].begin; x < columns[j].end; ++x)
                sum += sums[x - firstColumn];
            const uint64_t boxSamples = height * uint64_t(columns[j].end - columns[j].begin);
            Store(Value(RoundedMean(sum, boxSamples, reciprocals)), means + j * sizeof(Value));
        }
    }
}

// Four rows at a time, so that each column's sum is loaded and stored once for four samples.
template <class Value>
void ScaledRead::SumColumns(const Span& span, uint64_t* sums) const {
    const size_t width = size_t(lastColumn_ - firstColumn_);
    const size_t step = source_.PixelBytes();
    std::fill(sums, sums + width, uint64_t(0));
    int64_t y = span.begin;
    for (; y + 4 <= span.end; y += 4) {
        const uint8_t* first = Sample(y, firstColumn_);
        const uint8_t* second = Sample(y + 1, firstColumn_);
        const uint8_t* third = Sample(y + 2, firstColumn_);
        const uint8_t* fourth = Sample(y + 3, firstColumn_);
        for (size_t x = 0; x < width; ++x)
            sums[x] += uint64_t(Load<Value>(first + x * step)) + Load<Value>(second + x * step) +
                       Load<Value>(third + x * step) + Load<Value>(fourth + x * step);
    }
    for (; y < span.end; ++y) {
        const uint8_t* samples = Sample(y, firstColumn_);
        for (size_t x = 0; x < width; ++x)
            sums[x] += Load<Value>(samples + x * step);
    }
}

void ScaledRead::ConvertRow(const uint8_t* means, uint8_t* converted, int32_t toDepth) const {
    const size_t count = columns_.size();
    switch (source_.depth * 100 + toDepth) {
    case 816:
        return ConvertAll(means, count, converted, &SampleDepth::EightToSixteen);
    case 832:
        return ConvertAll(means, count, converted, &SampleDepth::EightToFloat);
    case 1608:
        return ConvertAll(means, count, converted, &SampleDepth::SixteenToEight);
    case 1632:
        return ConvertAll(means, count, converted, &SampleDepth::SixteenToFloat);
    case 3208:
        return ConvertAll(means, count, converted, &SampleDepth::FloatToEight);
    default:
        return ConvertAll(means, count, converted, &SampleDepth::FloatToSixteen);
    }
}

void ScaledRead::Scatter(const uint8_t* row, size_t count, size_t sampleBytes, uint8_t* into, size_t columnBytes) {
    if (columnBytes == sampleBytes)
        std::memcpy(into, row, count * sampleBytes);
    else if (sampleBytes == 1)
        ScatterSamples<1>(row, count, into, columnBytes);
    else if (sampleBytes == 2)
        ScatterSamples<2>(row, count, into, columnBytes);
    else
        ScatterSamples<4>(row, count, into, columnBytes);
}

}  // namespace FilterHost
