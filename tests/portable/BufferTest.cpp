/*
 * Exercises CBuffer, a growable byte array, through Append, Resize, Reserve and the PrepareAppend
 * and CommitAppend pair. The tests check the contents, the array address and Capacity to show when
 * the array is freed, moved or kept.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/Buffer.h"

namespace {

// Data() is null while the buffer holds no array, so the helper returns an empty string rather
// than building one from a null pointer.
std::string Contents(const CBuffer& buffer) { return buffer.Data() ? std::string(buffer.Data(), buffer.Size()) : std::string(); }

TEST(Buffer, ResizeKeepsWhatFitsAndZeroesWhatIsNew) {
    CBuffer buffer;
    EXPECT_EQ(buffer.Data(), nullptr);
    ASSERT_TRUE(buffer.Append("abcdef", 6));
    ASSERT_TRUE(buffer.Resize(3));
    EXPECT_EQ(Contents(buffer), "abc");
    ASSERT_TRUE(buffer.Resize(5));
    EXPECT_EQ(Contents(buffer), std::string("abc\0\0", 5));
    ASSERT_TRUE(buffer.Resize(0));
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_EQ(buffer.Data(), nullptr) << "resizing to 0 frees the array";
    EXPECT_EQ(buffer.Capacity(), 0u);
    ASSERT_TRUE(buffer.Append("x", 1));
    EXPECT_EQ(Contents(buffer), "x");
    // An empty append with a null pointer succeeds and changes nothing.
    EXPECT_TRUE(buffer.Append(nullptr, 0));
}

TEST(Buffer, GrowsGeometricallyWhileAppendingBlocks) {
    // A reply read in 4096-byte blocks: growing to the exact size each time would copy every byte
    // received so far once per block.
    CBuffer buffer;
    std::string block(4096, '\0');
    std::string expected;
    int moves = 0;
    const char* last = nullptr;
    for (int i = 0; i < 2048; ++i) {  // 8 MiB
        for (size_t j = 0; j < block.size(); ++j) block[j] = static_cast<char>('a' + (i + j) % 26);
        ASSERT_TRUE(buffer.Append(block.data(), block.size()));
        expected += block;
        // A change of address counts as one reallocation.
        if (buffer.Data() != last) {
            ++moves;
            last = buffer.Data();
        }
    }
    EXPECT_EQ(Contents(buffer), expected);
    // Exact-size growth would move 2048 times here. Geometric growth keeps the count near the
    // logarithm of 2048 blocks.
    EXPECT_LE(moves, 40);
    // After the last block, the capacity may exceed the size by at most half, so growth does not
    // over-allocate.
    EXPECT_LE(buffer.Capacity(), buffer.Size() + buffer.Size() / 2);
}

TEST(Buffer, ReserveMakesRoomWithoutChangingTheContents) {
    CBuffer buffer;
    ASSERT_TRUE(buffer.Append("abc", 3));
    // 1 << 20 is 1,048,576 bytes, more than the 3 + 1,000,000 appended below, so no append should
    // move the array.
    ASSERT_TRUE(buffer.Reserve(1 << 20));
    const char* array = buffer.Data();
    EXPECT_EQ(Contents(buffer), "abc");
    std::string block(1000, 'z');
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(buffer.Append(block.data(), block.size()));
    EXPECT_EQ(buffer.Data(), array) << "appending within the reserved room moved the array";
    EXPECT_EQ(buffer.Size(), 3u + 1000u * 1000u);
}

TEST(Buffer, FillsPreparedRoomInPlace) {
    CBuffer buffer;
    ASSERT_TRUE(buffer.Append("ab", 2));
    // The returned pointer addresses at least 10 free bytes past the current end. Nothing counts
    // toward Size until CommitAppend.
    char* tail = buffer.PrepareAppend(10);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(buffer.Size(), 2u) << "preparing does not count the room";
    std::memcpy(tail, "cde", 3);
    buffer.CommitAppend(3);
    EXPECT_EQ(Contents(buffer), "abcde");
    EXPECT_GE(buffer.Capacity(), 12u);
    buffer.CommitAppend(size_t{1} << 30);  // more than was prepared: only the room counts
    // The oversized commit is clamped to the capacity.
    EXPECT_EQ(buffer.Size(), buffer.Capacity());
}

TEST(Buffer, RefusesSizesBeyondMemoryAndStaysIntact) {
    CBuffer buffer;
    ASSERT_TRUE(buffer.Append("abc", 3));
    EXPECT_FALSE(buffer.Append("x", static_cast<size_t>(-1))) << "the size wraps around";
    // 3 + (SIZE_MAX - 1) would wrap to 1, so the request must be refused instead of allocating one
    // byte.
    EXPECT_EQ(buffer.PrepareAppend(static_cast<size_t>(-2)), nullptr);
#ifdef _WIN32
    // A 32-bit process cannot hold 3 GiB; the sanitizers' allocator aborts instead of failing.
    EXPECT_FALSE(buffer.Reserve(size_t{3} << 30));
    EXPECT_FALSE(buffer.Resize(size_t{3} << 30));
#endif
    // Every refused call above leaves the earlier three bytes in place.
    EXPECT_EQ(Contents(buffer), "abc");
}

} // namespace
