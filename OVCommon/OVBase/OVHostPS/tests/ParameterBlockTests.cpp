/*
 * Checks that a parameter set survives being packed into the byte block kept in the host record
 * and unpacked again. A typical test writes a sample set, or places hand-made bytes with SetBlock,
 * then reads into a set whose values differ from the expected ones, so a match proves that the
 * value came from the block. Each test gets its own fake host, and TearDown confirms that the host
 * was called under its lock.
 */
#include "OVHostPS/Testing/FakeDescriptorHost.h"
#include "OVHostPS/Testing/SampleSets.h"

#include "OVHostPS/Persistence/ParameterBlock.h"
#include "OVHostSystem/ClassicMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace OV::Host::PS;
using namespace OV::Host::PS::Testing;
using OV::Host::Param::Parameters;

class ParameterBlockTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(host.unlockedCalls, 0) << "host calls made without the host lock"; }

    std::string BlockBytes() const { return host.ParameterBytes(); }
    // Replaces the record's handle with one holding exactly these bytes. The spare byte in the
    // allocation keeps the realloc size above zero for an empty string; it is left out of size, so
    // a reader that respects size does not see it.
    void SetBlock(const std::string& bytes) {
        host.record.parameters = host.HandleOf({});
        auto* block = reinterpret_cast<FilterHandleBlock*>(host.record.parameters);
        block->data = static_cast<char*>(std::realloc(block->data, bytes.size() + 1));
        std::memcpy(block->data, bytes.data(), bytes.size());
        block->size = bytes.size();
    }

    FakeDescriptorHost host;
};

TEST_F(ParameterBlockTest, EveryKindRoundTripsAndUnstoredEntriesTakeNoPart) {
    const Parameters original = AllKinds();
    // 11 numeric parts and two texts; the custom kind and the unkeyed entry take none.
    EXPECT_EQ(ParameterBlock::Size(original), 11u * 24u + 6u + 7u);
    ASSERT_EQ(ParameterBlock::WriteParameterBlock(original, host.record), FILTER_OK);
    Parameters read = original;
    // The read must undo these changes. The unkeyed entry was not stored, so it keeps its changed
    // value, and the loop expects the comparison to fail for that index alone.
    ChangeAll(read);
    ParameterBlock::ReadParameterBlock(read, host.record);
    for (uint64_t index = 0; index < kAllKindsCount; ++index)
        EXPECT_EQ(read.entries[index].value == original.entries[index].value, index != kUnkeyed) << index;
}

TEST_F(ParameterBlockTest, ABlockThatEndsEarlyLeavesTheRemainingEntriesUnchanged) {
    const Parameters original = AllKinds();
    ASSERT_EQ(ParameterBlock::WriteParameterBlock(original, host.record), FILTER_OK);
    const std::string full = BlockBytes();
    Parameters changed = original;
    ChangeAll(changed);

    // Part boundaries of the AllKinds block: 7 numbers, "Hello\0", "Wörld\0", 3 numbers, 1 number.
    const std::vector<size_t> ends = {24, 48, 72, 96, 120, 144, 168, 174, 181, 205, 229, 253, 277};
    for (size_t length = 0; length <= full.size(); ++length) {
        SetBlock(full.substr(0, length));
        Parameters read = changed;
        ParameterBlock::ReadParameterBlock(read, host.record);
        size_t complete = 0;
        // Counts the parts that fit whole. At length 173 the seven numbers up to 168 fit but the
        // first text, ending at 174, does not, so complete is 7 and kString must keep its changed
        // value.
        while (complete < ends.size() && ends[complete] <= length)
            ++complete;
        // Entry index of each part, in block order.
        const std::vector<uint64_t> parts = {kInt,        kInt2,  kPlainFloat,  kPercentFloat, kAngleFloat,
                                             kPixelFloat, kBool,  kString,      kString2,      kChoice,
                                             kColor,      kPoint, kNotInActions};
        for (size_t part = 0; part < parts.size(); ++part) {
            const auto& expected = part < complete ? original : changed;
            EXPECT_EQ(read.entries[parts[part]].value, expected.entries[parts[part]].value)
                << "length " << length << ", part " << part;
        }
    }
}

TEST_F(ParameterBlockTest, TextWithoutItsZeroByteIsNotRead) {
    Parameters set = AllKinds();
    // Seven zeroed numeric parts of 24 bytes put the text at offset 168, where the first string is
    // expected.
    std::string bytes(7 * 24, '\0');
    bytes += "Unterminated";
    SetBlock(bytes);
    ParameterBlock::ReadParameterBlock(set, host.record);
    EXPECT_EQ(set.entries[kString].value.text, "Hello");
    EXPECT_EQ(set.entries[kInt].value.AsInt(), 0);
}

TEST_F(ParameterBlockTest, AnyByteReadsAsABool) {
    Parameters set = AllKinds();
    const unsigned char tried[] = {0x00, 0x01, 0x7f, 0xff};
    for (unsigned char byte : tried) {
        std::string bytes(7 * 24, '\0');
        // The bool is the seventh part, so its value starts at byte 144.
        bytes[6 * 24] = char(byte);
        SetBlock(bytes);
        ParameterBlock::ReadParameterBlock(set, host.record);
        EXPECT_EQ(set.entries[kBool].value.AsBool(), byte != 0) << int(byte);
    }
}

TEST_F(ParameterBlockTest, TextWithAZeroByteIsStoredUpToItSoLaterPartsStayInPlace) {
    Parameters set = AllKinds();
    set.entries[kString].value.text = std::string("ab\0cd", 5);
    // The first text now takes three bytes, "ab" and its zero. Were "cd" written too, the reader
    // would take it for the second text and the parts after it would be misplaced.
    EXPECT_EQ(ParameterBlock::Size(set), 11u * 24u + 3u + 7u);
    ASSERT_EQ(ParameterBlock::WriteParameterBlock(set, host.record), FILTER_OK);
    Parameters read = AllKinds();
    ChangeAll(read);
    ParameterBlock::ReadParameterBlock(read, host.record);
    EXPECT_EQ(read.entries[kString].value.text, "ab");
    EXPECT_EQ(read.entries[kString2].value, set.entries[kString2].value);
    EXPECT_EQ(read.entries[kNotInActions].value, set.entries[kNotInActions].value);
}

TEST_F(ParameterBlockTest, WriteFailuresAndNothingToWrite) {
    Parameters empty;
    EXPECT_EQ(ParameterBlock::WriteParameterBlock(empty, host.record), FILTER_OK);
    EXPECT_EQ(host.record.parameters, nullptr);

    host.newHandleFails = true;
    EXPECT_EQ(ParameterBlock::WriteParameterBlock(AllKinds(), host.record), FILTER_ERR_MEMORY);
    host.newHandleFails = false;

    host.lockHandleFails = true;
    EXPECT_EQ(ParameterBlock::WriteParameterBlock(AllKinds(), host.record), FILTER_ERR_MEMORY);
    host.lockHandleFails = false;

    // Without handle services the classic memory manager serves the block.
    host.record.handleProcs = nullptr;
    // Cleared so that the write has to obtain a new handle without the host's procedures.
    host.record.parameters = nullptr;
    Parameters set = AllKinds();
    ASSERT_EQ(ParameterBlock::WriteParameterBlock(set, host.record), FILTER_OK);
    ChangeAll(set);
    ParameterBlock::ReadParameterBlock(set, host.record);
    EXPECT_EQ(set.entries[kPoint].value, AllKinds().entries[kPoint].value);
    // This handle came from the classic memory manager, so it has to go back there and not to the
    // fake host.
    OV::Host::System::ClassicMemory::DisposeHandle(host.record.parameters);
}

TEST_F(ParameterBlockTest, ReadWithoutAHandleOrWithAnEmptyOneChangesNothing) {
    const Parameters original = AllKinds();
    Parameters set = original;
    ParameterBlock::ReadParameterBlock(set, host.record);
    SetBlock("");
    ParameterBlock::ReadParameterBlock(set, host.record);
    for (uint64_t index = 0; index < kAllKindsCount; ++index)
        EXPECT_EQ(set.entries[index].value, original.entries[index].value);
}

}  // namespace
