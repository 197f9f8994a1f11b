// A played-back action descriptor decoded from the fuzz bytes, read into a set of every kind
// through the in-memory host. Every suite, token and descriptor must be given back, every host
// call made under the host lock, and the played descriptor disposed.
//
// Bytes: play information, resolution answer, then a descriptor: a count, and per item a key
// selector, a type selector and the value; objects nest up to three levels.

#include "OVHostPS/Testing/FakeDescriptorHost.h"
#include "OVHostPS/Testing/SampleSets.h"

#include "OVHostPS/Persistence/ActionDescriptorIO.h"
#include "OVParam/FourCC.h"

#include <array>
#include <cstdlib>
#include <cstring>

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;
using OV::Host::Param::FourCC;

namespace {

// Reads the fuzz input front to back without owning it. Past the end every byte is 0, so a short
// input still decodes to a complete descriptor and the loops in Decode come to an end.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte() { return offset_ < size_ ? data_[offset_++] : 0; }
    template <class T>
    T Raw() {
        T value{};
        uint8_t bytes[sizeof(T)];
        // Goes through Byte() so that a value cut off by the end of input is filled with zeros.
        // Any bit pattern can result, including NaN or infinity for a double.
        for (uint8_t& byte : bytes)
            byte = Byte();
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    // Takes 0 to 31 characters: a length byte of 33 gives 1. The text may hold zero bytes and
    // invalid encodings.
    std::string Text() {
        std::string text;
        for (size_t length = Byte() % 32; length > 0; --length)
            text.push_back(char(Byte()));
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

// The nonzero keys of AllKinds, the component keys of colors and points, and Zzzz, which no entry
// has.
const std::array<FilterFourCC, 20> kKeys = {
    FourCC("Tsia"),   FourCC("Tsib"),  FourCC("Tsic"),        FourCC("Tsid"),      FourCC("Tsie"),
    FourCC("Tsif"),   FourCC("Tsig"),  FourCC("Tsih"),        FourCC("Tsii"),      FourCC("Tsij"),
    FourCC("Tsik"),   FourCC("Tsil"),  FourCC("Tsim"),        FourCC("Tsio"),      FILTER_KEY_RED,
    FILTER_KEY_GREEN, FILTER_KEY_BLUE, FILTER_KEY_HORIZONTAL, FILTER_KEY_VERTICAL, FourCC("Zzzz")};
const std::array<FilterFourCC, 5> kUnits = {FILTER_UNIT_PERCENT, FILTER_UNIT_ANGLE, FILTER_UNIT_PIXELS,
                                            FILTER_UNIT_DISTANCE, FILTER_UNIT_NONE};
// Tsi3 is not among the choices AllKinds offers.
const std::array<FilterFourCC, 3> kItems = {FourCC("Tsi1"), FourCC("Tsi2"), FourCC("Tsi3")};
const std::array<FilterFourCC, 3> kClasses = {FILTER_CLASS_RGB_COLOR, FILTER_CLASS_POINT, FourCC("Othr")};

// Key and type are drawn independently, so an entry can meet an item of the wrong type, and keys
// can repeat. Each level holds at most 15 items.
FakeDescriptor Decode(Bytes& bytes, int depth) {
    FakeDescriptor descriptor;
    for (int count = bytes.Byte() % 16; count > 0; --count) {
        uint8_t selector = bytes.Byte();
        // 240 is 12 times the 20 keys, so each is equally likely: selector 45 gives index 5, Tsif.
        // Selectors from 240 up read four more bytes as an arbitrary key.
        FilterFourCC key = selector < 240 ? kKeys[selector % kKeys.size()] : bytes.Raw<FilterFourCC>();
        switch (bytes.Byte() % 7) {
        case 0:
            descriptor.Integer(key, bytes.Raw<int32_t>());
            break;
        case 1:
            descriptor.Float(key, bytes.Raw<double>());
            break;
        case 2: {
            FilterFourCC unit = kUnits[bytes.Byte() % kUnits.size()];
            descriptor.UnitFloat(key, unit, bytes.Raw<double>());
            break;
        }
        case 3:
            descriptor.Boolean(key, bytes.Byte() & 1);
            break;
        case 4:
            descriptor.Text(key, bytes.Text());
            break;
        case 5:
            descriptor.Enumerated(key, FourCC("Tsit"), kItems[bytes.Byte() % kItems.size()]);
            break;
        default: {
            // Read in its own statement, because the order of two reads inside one argument list
            // would be unspecified.
            FilterFourCC classType = kClasses[bytes.Byte() % kClasses.size()];
            // An object met at depth 3 stays empty and consumes no further bytes, which bounds the
            // recursion.
            descriptor.Object(key, classType, depth < 3 ? Decode(bytes, depth + 1) : FakeDescriptor());
            break;
        }
        }
    }
    return descriptor;
}

// Covers no answer, a density, a plain float without a unit, and a text item of the wrong type.
// The numbers are raw, so they may be zero, negative or NaN.
std::optional<FakeItem> ResolutionAnswer(Bytes& bytes) {
    switch (bytes.Byte() % 4) {
    case 0:
        return std::nullopt;
    case 1: {
        FakeItem item = FakeItem::Of(0, FILTER_TYPE_UNIT_FLOAT);
        item.unit = FILTER_UNIT_DENSITY;
        item.number = bytes.Raw<double>();
        return item;
    }
    case 2: {
        FakeItem item = FakeItem::Of(0, FILTER_TYPE_FLOAT);
        item.number = bytes.Raw<double>();
        return item;
    }
    default:
        return FakeItem::Of(0, FILTER_TYPE_TEXT);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes bytes(data, size);
    FakeDescriptorHost host;
    // The reads from here to Decode fix the input layout; reordering them changes what existing
    // inputs mean.
    host.descriptorParameters.playInfo = int16_t(bytes.Byte() % 3);
    host.resolution = ResolutionAnswer(bytes);
    host.descriptorParameters.descriptor = host.HandleOf(Decode(bytes, 0));

    OV::Host::Param::Parameters set = AllKinds();
    bool show = false;
    ActionDescriptorIO::ReadActionDescriptor(set, host.record, true, show);
    // The values read into the set are not checked. The show flag must depend on the play
    // information alone, whatever the descriptor held. Aborting makes the fuzzer report the input
    // as a crash.
    if (!host.AllReturned() || host.unlockedCalls != 0 || host.descriptorParameters.descriptor ||
        !host.liveHandles.empty() || show != (host.descriptorParameters.playInfo == FILTER_DIALOG_REQUIRED))
        std::abort();
    return 0;
}
