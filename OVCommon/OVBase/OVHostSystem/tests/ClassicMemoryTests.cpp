/*
 * Checks the life of a memory handle, from NewHandle through locking and resizing to
 * DisposeHandle, and looks at the block behind it to confirm the layout shared with the host. A
 * handle is the address of the block's data field, so one dereference gives the bytes and a cast
 * gives the size, magic and lock count.
 */
#include "OVHostSystem/ClassicMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using OV::Host::System::ClassicMemory;

TEST(ClassicMemory, HandleLifecycleUsesTheSharedLayout) {
    FilterHandle handle = ClassicMemory::NewHandle(4);
    ASSERT_NE(handle, nullptr);
    // The cast works because data is the first field of the block.
    const auto* block = reinterpret_cast<const FilterHandleBlock*>(handle);
    EXPECT_EQ(block->magic, FILTER_HANDLE_MAGIC_CLASSIC);
    EXPECT_EQ(ClassicMemory::GetHandleSize(handle), 4);

    char* data = ClassicMemory::LockHandle(handle);
    ASSERT_EQ(data, *handle);
    EXPECT_EQ(block->locks, 1u);
    std::memcpy(data, "abcd", 4);
    ClassicMemory::UnlockHandle(handle);
    ClassicMemory::UnlockHandle(handle);  // never below zero
    EXPECT_EQ(block->locks, 0u);

    EXPECT_EQ(ClassicMemory::SetHandleSize(handle, 8), FILTER_OK);
    EXPECT_EQ(ClassicMemory::GetHandleSize(handle), 8);
    // The bytes are read through *handle again, as the earlier data pointer may be stale after a
    // resize.
    EXPECT_EQ(std::memcmp(*handle, "abcd\0\0\0\0", 8), 0);  // kept, then zeroed
    ClassicMemory::DisposeHandle(handle);
}

TEST(ClassicMemory, ImpossibleSizesAreMemoryErrors) {
    EXPECT_EQ(ClassicMemory::NewHandle(-1), nullptr);
    FilterHandle handle = ClassicMemory::NewHandle(0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(ClassicMemory::LockHandle(handle), nullptr);  // no bytes, no address
    EXPECT_EQ(ClassicMemory::SetHandleSize(handle, -5), FILTER_ERR_MEMORY);
    // The refused resize must leave the old size in place.
    EXPECT_EQ(ClassicMemory::GetHandleSize(handle), 0);
    ClassicMemory::DisposeHandle(handle);
}

TEST(ClassicMemory, HandleOfTheHostIsLeftToTheHost) {
    char byte = 'x';
    // The host's magic is what tells DisposeHandle that this block is not its own to free.
    FilterHandleBlock hostBlock{&byte, 1, FILTER_HANDLE_MAGIC_HOST, 0};
    FilterHandle handle = &hostBlock.data;
    EXPECT_EQ(ClassicMemory::GetHandleSize(handle), 1);
    EXPECT_EQ(ClassicMemory::LockHandle(handle), &byte);
    ClassicMemory::DisposeHandle(handle);  // would free stack memory if it did not check
    EXPECT_EQ(hostBlock.data, &byte);
}

}  // namespace
