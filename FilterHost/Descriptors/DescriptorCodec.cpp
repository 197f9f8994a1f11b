/*
 * Converts descriptors to bytes and back. Writer appends to one growing vector, and Reader moves a
 * cursor over bytes it does not own; both recurse for nested objects, so a change to a payload in
 * one needs its counterpart in the other. Decode calls Header, Descriptor and End in that order.
 * Reader reports trouble by throwing, which Decode turns into an empty result and a message.
 */
#include "FilterHost/Descriptors/DescriptorCodec.h"

#include "FilterHost/Descriptors/FourCharCode.h"

#include <cstring>
#include <stdexcept>

namespace FilterHost {

namespace {

constexpr uint8_t kMagic[4] = {'F', 'D', 's', 'c'};
// The smallest entry: key, type and a one-byte boolean.
constexpr size_t kSmallestEntry = 9;

class Writer {
public:
    void Bytes(const void* data, size_t size) {
        const auto* at = static_cast<const uint8_t*>(data);
        out_.insert(out_.end(), at, at + size);
    }
    // Shifting puts the lowest byte first whatever the machine's own order: 0x01020304 goes out as
    // 04 03 02 01.
    void U32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            out_.push_back(uint8_t(value >> shift));
    }
    // Copies the bit pattern, so the exact value survives, and writes the low half first as F64 in
    // Reader expects.
    void F64(double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        U32(uint32_t(bits));
        U32(uint32_t(bits >> 32));
    }

    void Descriptor(const ActionDescriptor& descriptor) {
        U32(uint32_t(descriptor.Entries().size()));
        for (const auto& entry : descriptor.Entries()) {
            U32(entry.key);
            U32(ActionDescriptor::TypeOf(entry.value));
            // The alternative held selects the Payload overload, so a new kind of value needs an
            // overload here and a case in Reader::Value.
            std::visit([this](const auto& value) { Payload(value); }, entry.value);
        }
    }

    // Moves the bytes out, so this has to be the last call on a writer.
    std::vector<uint8_t> Take() { return std::move(out_); }

private:
    void Payload(int32_t value) { U32(uint32_t(value)); }
    void Payload(double value) { F64(value); }
    void Payload(const UnitFloat& value) {
        U32(value.unit);
        F64(value.value);
    }
    void Payload(bool value) { out_.push_back(value ? 1 : 0); }
    void Payload(const std::string& value) {
        U32(uint32_t(value.size()));
        Bytes(value.data(), value.size());
    }
    void Payload(const Enumerated& value) {
        U32(value.type);
        U32(value.value);
    }
    void Payload(const DescriptorObject& value) {
        U32(value.classType);
        // A missing nested descriptor is written as one with no entries and therefore comes back
        // as an empty descriptor, not a null pointer.
        Descriptor(value.descriptor ? *value.descriptor : ActionDescriptor{});
    }

    std::vector<uint8_t> out_;
};

// Reads the layout above; every failure throws with the byte offset in the message.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    void Header() {
        // Four bytes of mark and one of version; checked first because the lines below index the
        // span directly.
        Need(5, "the header");
        if (std::memcmp(bytes_.data(), kMagic, 4) != 0)
            Fail("not a descriptor (no \"FDsc\" mark)");
        if (bytes_[4] != DescriptorCodec::kVersion)
            Fail("descriptor version " + std::to_string(bytes_[4]) + " is not supported");
        at_ = 5;
    }

    // The outermost descriptor has depth 0, so 32 levels of nested objects are accepted and the
    // 33rd is refused, which also bounds the recursion.
    ActionDescriptor Descriptor(int depth) {
        if (depth > ActionDescriptor::kMaxDepth)
            Fail("objects nested deeper than " + std::to_string(ActionDescriptor::kMaxDepth));
        const uint32_t count = U32("the entry count");
        // Refuses an impossible count before the loop starts. With 20 bytes left, 20 / 9 allows 2
        // entries, so a count of 3 fails here.
        if (count > (bytes_.size() - at_) / kSmallestEntry)
            Fail("entry count " + std::to_string(count) + " exceeds the bytes that follow");
        ActionDescriptor descriptor;
        for (uint32_t i = 0; i < count; ++i) {
            const FilterFourCC key = U32("a key");
            // Put would silently replace the earlier value, so the repeat has to be caught before
            // it.
            if (descriptor.Find(key))
                Fail("key " + FourCharCode::Describe(key) + " appears twice");
            descriptor.Put(key, Value(depth));
        }
        return descriptor;
    }

    void End() const {
        if (at_ != bytes_.size())
            Fail(std::to_string(bytes_.size() - at_) + " bytes follow the descriptor");
    }

private:
    ActionDescriptor::Value Value(int depth) {
        const uint32_t type = U32("a type");
        switch (type) {
        case FILTER_TYPE_INTEGER:
            // The conversion restores the sign: 0xFFFFFFFF becomes -1.
            return int32_t(U32("an integer"));
        case FILTER_TYPE_FLOAT:
            return F64("a float");
        case FILTER_TYPE_UNIT_FLOAT: {
            const FilterFourCC unit = U32("a unit");
            return UnitFloat{unit, F64("a unit float")};
        }
        case FILTER_TYPE_BOOLEAN: {
            Need(1, "a boolean");
            // Looked at before the cursor moves, so that the error gives the offset of the bad
            // byte itself.
            const uint8_t value = bytes_[at_];
            if (value > 1)
                Fail("boolean byte " + std::to_string(value) + " is neither 0 nor 1");
            ++at_;
            return value == 1;
        }
        case FILTER_TYPE_TEXT: {
            const uint32_t length = U32("a text length");
            // Checked before the string is built, so an oversized length throws instead of causing
            // a huge allocation. The bytes are not tested for valid UTF-8 here.
            Need(length, "a text of " + std::to_string(length) + " bytes");
            std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), length);
            at_ += length;
            return text;
        }
        case FILTER_TYPE_ENUMERATED: {
            const FilterFourCC enumType = U32("an enumeration type");
            return Enumerated{enumType, U32("an enumeration value")};
        }
        case FILTER_TYPE_OBJECT: {
            const FilterFourCC classType = U32("an object class");
            return DescriptorObject{classType, std::make_shared<const ActionDescriptor>(Descriptor(depth + 1))};
        }
        default:
            Fail("unknown type " + FourCharCode::Describe(type));
        }
    }

    void Need(size_t size, const std::string& what) const {
        // Subtracting is sound because at_ never passes the end, whereas at_ + size could wrap for
        // a large size.
        if (bytes_.size() - at_ < size)
            Fail("the bytes end inside " + what);
    }
    uint32_t U32(const char* what) {
        Need(4, what);
        uint32_t value = 0;
        // Goes from the last byte to the first, so the first one ends up lowest.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | bytes_[at_ + size_t(i)];
        at_ += 4;
        return value;
    }
    double F64(const char* what) {
        // Asking for all eight bytes at once makes a truncated number fail at its start rather
        // than between its halves.
        Need(8, what);
        const uint64_t low = U32(what);
        const uint64_t high = U32(what);
        const uint64_t bits = low | (high << 32);
        double value;
        std::memcpy(&value, &bits, 8);
        return value;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("at byte " + std::to_string(at_) + ": " + what);
    }

    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

}  // namespace

std::vector<uint8_t> DescriptorCodec::Encode(const ActionDescriptor& descriptor) {
    Writer writer;
    writer.Bytes(kMagic, 4);
    const uint8_t version = kVersion;
    writer.Bytes(&version, 1);
    writer.Descriptor(descriptor);
    return writer.Take();
}

std::optional<ActionDescriptor> DescriptorCodec::Decode(std::span<const uint8_t> bytes, std::string& why) {
    try {
        Reader reader(bytes);
        reader.Header();
        ActionDescriptor descriptor = reader.Descriptor(0);
        reader.End();
        return descriptor;
    } catch (const std::runtime_error& error) {
        // Catches what Fail throws; an exception of another family, such as std::bad_alloc, goes
        // on to the caller. On success why is left untouched.
        why = error.what();
        return std::nullopt;
    }
}

}  // namespace FilterHost
