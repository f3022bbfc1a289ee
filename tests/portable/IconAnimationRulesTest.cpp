/*
 * Checks the rules for finding a desktop icon's rectangle in the shell's list view and keeping a
 * window over it. It covers the item record laid out for a 32- or 64-bit shell, which bitness the
 * shell has, and exact label matching. SearchIcon is driven against FakeShell, which simulates the
 * other process with memory blocks, message answers and faults that can be switched on. SearchIcon
 * must find the first exact label, and on every failure report nothing and free each block it
 * allocated in the shell. Further tables cover desktop layer classes, z-order and move decisions,
 * a click-burst gate, popup menu x clamping and the byte stream built around a movie.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "install/IconAnimationRules.h"

namespace {

// Rebuilds an integer from size bytes starting at offset, lowest byte first.
uint64_t ReadLittleEndian(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) value |= static_cast<uint64_t>(bytes[offset + i]) << (8 * i);
    return value;
}

// A 32-bit shell expects a 60-byte record with a 4-byte text pointer at byte 20 and the text limit
// at 24. A 64-bit shell expects a 72-byte record with an 8-byte pointer at 24 and the limit at 32.
// The mask at byte 0 asks for text only.
TEST(ListViewItemRecord, FieldsLieWhereEachShellLooksForThem) {
    const struct {
        bool shell64;
        size_t size, textOffset, textSize, textMaxOffset;
    } cases[] = {
        {false, 60, 20, 4, 24},
        {true, 72, 24, 8, 32},
    };
    for (const auto& c : cases) {
        // The 64-bit address needs more than four bytes, so a pointer cut to 32 bits would fail
        // the read back.
        const uint64_t address = c.shell64 ? 0x7FF612345678ull : 0x00A10000ull;
        std::vector<uint8_t> record = TextItemRecord(c.shell64, address);
        ASSERT_EQ(record.size(), c.size);
        EXPECT_EQ(ReadLittleEndian(record, 0, 4), kLvifText);
        EXPECT_EQ(ReadLittleEndian(record, c.textOffset, c.textSize), address);
        EXPECT_EQ(ReadLittleEndian(record, c.textMaxOffset, 4), 255u);
        // Everything else is zero: item 0, sub-item 0, no state bits, no image, no parameter.
        for (size_t i = 0; i < record.size(); ++i) {
            // Bytes belonging to the mask, the pointer or the limit; every other byte must be
            // zero.
            bool field = i < 4 || (i >= c.textOffset && i < c.textOffset + c.textSize) ||
                         (i >= c.textMaxOffset && i < c.textMaxOffset + 4);
            if (!field) EXPECT_EQ(record[i], 0) << "byte " << i << " of the " << c.size << "-byte record";
        }
    }
}

// This process running under WOW64 means a 64-bit system, and the shell is then 64-bit only if it
// is not under WOW64 itself. Without WOW64 here, the system and therefore the shell are 32-bit.
TEST(ListViewItemRecord, ShellBitnessComesFromTheShellsOwnProcess) {
    const struct {
        bool selfWow64, shellWow64, shell64;
    } cases[] = {
        {true, false, true},   // 64-bit system, 64-bit shell
        {true, true, false},   // 64-bit system, 32-bit shell (also under WOW64)
        {false, false, false}, // 32-bit system
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShellIs64Bit(c.selfWow64, c.shellWow64), c.shell64) << c.selfWow64 << c.shellWow64;
    }
}

// Matching is exact and case-sensitive and stops at the first zero unit; an empty text matches
// only an empty label.
TEST(LabelMatch, ExactTextOnly) {
    const struct {
        std::u16string text;
        const wchar_t* label;
        bool matches;
    } cases[] = {
        {u"Morvane", L"Morvane", true},
        {u"morvane", L"Morvane", false},
        {u"MORVANE", L"Morvane", false},
        {u"Morvane ", L"Morvane", false},
        {u"Morvan", L"Morvane", false},
        {u"", L"Morvane", false},
        {u"", L"", true},
        {u"Morvane\0junk", L"Morvane", true}, // the text ends at its terminator
    };
    for (const auto& c : cases) {
        // 256 zeroed units with the text copied to the front, so the zero after the text
        // terminates it as in a shell buffer.
        std::vector<uint16_t> units(256, 0);
        for (size_t i = 0; i < c.text.size(); ++i) units[i] = c.text[i];
        EXPECT_EQ(LabelMatches(units.data(), units.size(), c.label), c.matches);
    }
    // A block the shell filled to the end without a terminator is read no further than the block.
    std::vector<uint16_t> full(4, u'M');
    EXPECT_TRUE(LabelMatches(full.data(), full.size(), L"MMMM"));
    EXPECT_FALSE(LabelMatches(full.data(), full.size(), L"MMMMM"));
}

// A list view in another process, simulated: items with texts and icon rectangles, blocks of
// "remote" memory, and faults that can be switched on one by one.
class FakeShell : public ShellListView {
public:
    struct Item {
        std::u16string text;
        IconRect rect;
    };
    std::vector<Item> items;
    bool shell64 = true;
    int failAllocationNumber = 0;   // the n-th allocation fails (1-based), 0: none
    bool failWrites = false;
    bool shortReads = false;
    unsigned timeOutMessage = 0;    // this message gets no answer
    bool rectMessageFails = false;  // LVM_GETITEMRECT answers FALSE
    int textRequests = 0;

    // Shell memory by address: each allocation is one entry that Free removes, so any entry left
    // over was never freed.
    std::map<uint64_t, std::vector<uint8_t>> blocks;
    // Incremented on every call, including one that fails.
    int allocations = 0;
    int frees = 0;

    // The chosen allocation returns 0 and stores nothing. Every other allocation gets a fresh
    // block filled with 0xCD, so unwritten bytes are easy to spot, placed 0x10000 past the
    // previous one.
    uint64_t Allocate(size_t bytes) override {
        ++allocations;
        if (allocations == failAllocationNumber) return 0;
        // A 32-bit shell's blocks lie below 4 GB, a 64-bit shell's anywhere.
        uint64_t address = (shell64 ? 0x7FF600000000ull : 0x00A00000ull) + 0x10000ull * allocations;
        blocks[address] = std::vector<uint8_t>(bytes, 0xCD);
        return address;
    }
    // Freeing the same address twice, or one never allocated, fails the test.
    void Free(uint64_t address) override {
        ++frees;
        EXPECT_EQ(blocks.erase(address), 1u) << "freed twice or never allocated";
    }
    // Writes and reads work only at a block's start and fail when the size exceeds the block; an
    // address that is not a block's start throws from at().
    bool Write(uint64_t address, const void* bytes, size_t size) override {
        if (failWrites) return false;
        std::vector<uint8_t>& block = blocks.at(address);
        if (size > block.size()) return false;
        std::memcpy(block.data(), bytes, size);
        return true;
    }
    bool Read(uint64_t address, void* bytes, size_t size) override {
        if (shortReads) return false;
        std::vector<uint8_t>& block = blocks.at(address);
        if (size > block.size()) return false;
        std::memcpy(bytes, block.data(), size);
        return true;
    }
    // Answers the three list-view messages the search may send. The configured message gets no
    // answer, as from a hung shell, and any other message fails the test.
    std::optional<intptr_t> Send(unsigned message, uintptr_t wparam, uint64_t lparam) override {
        if (message == timeOutMessage) return std::nullopt;
        if (message == kLvmGetItemCount) return static_cast<intptr_t>(items.size());
        if (message == kLvmGetItemTextW) return GetText(wparam, lparam);
        if (message == kLvmGetItemRect) return GetRect(wparam, lparam);
        ADD_FAILURE() << "unexpected message " << message;
        return std::nullopt;
    }

private:
    // As the shell does: reads the record in its own layout and copies the text to pszText.
    intptr_t GetText(uintptr_t index, uint64_t recordAddress) {
        // Reads the pointer and limit in the shell's own layout, so a record written in the wrong
        // layout yields a pointer to no block and fails here. It copies at most limit − 1 UTF-16
        // units plus a terminating zero and returns the count.
        ++textRequests;
        const std::vector<uint8_t>& record = blocks.at(recordAddress);
        ListViewItemLayout layout = ItemLayoutFor(shell64);
        uint64_t textAddress = ReadLittleEndian(record, layout.textOffset, layout.textSize);
        auto max = static_cast<size_t>(ReadLittleEndian(record, layout.textMaxOffset, 4));
        if (!blocks.count(textAddress)) {
            ADD_FAILURE() << "the shell would write through a bad pointer";
            return 0;
        }
        std::vector<uint8_t>& text = blocks.at(textAddress);
        const std::u16string& label = items.at(index).text;
        size_t n = std::min(label.size(), max - 1);
        for (size_t i = 0; i < n; ++i) std::memcpy(&text[2 * i], &label[i], 2);
        std::memset(&text[2 * n], 0, 2);
        return static_cast<intptr_t>(n);
    }
    // The caller must put kLvirIcon in the block's first four bytes. The answer then overwrites
    // the block with left, top, right and bottom.
    intptr_t GetRect(uintptr_t index, uint64_t rectAddress) {
        std::vector<uint8_t>& block = blocks.at(rectAddress);
        int32_t part = 0;
        std::memcpy(&part, block.data(), 4);
        EXPECT_EQ(part, kLvirIcon);
        // A refusal leaves the block as it was and answers 0.
        if (rectMessageFails) return 0;
        const IconRect& r = items.at(index).rect;
        int32_t fields[4] = {r.left, r.top, r.right, r.bottom};
        std::memcpy(block.data(), fields, sizeof(fields));
        return 1;
    }
};

class IconSearch : public testing::Test {
protected:
    void SetUp() override {
        // An unrelated item, a lower-case near match, then two exact matches: the first match is
        // the third item, after three text requests.
        shell.items = {{u"Recycle Bin", {10, 10, 58, 58}},
                       {u"morvane", {10, 90, 58, 138}},
                       {u"Morvane", {100, 200, 148, 248}},
                       {u"Morvane", {300, 300, 348, 348}}};
    }
    void ExpectEverythingFreed() {
        EXPECT_TRUE(shell.blocks.empty()) << shell.blocks.size() << " blocks left in the shell";
        // A failed allocation stores no block, so it is the one allocation that needs no Free.
        EXPECT_EQ(shell.frees, static_cast<int>(shell.allocations - (shell.failAllocationNumber ? 1 : 0)));
    }
    FakeShell shell;
};

TEST_F(IconSearch, FindsTheFirstExactLabelInEitherLayout) {
    for (bool shell64 : {true, false}) {
        // Allocation and free counts are not reset between passes; their totals still balance when
        // every block is freed.
        shell.shell64 = shell64;
        shell.textRequests = 0;
        std::optional<IconRect> found = SearchIcon(shell, shell64, L"Morvane");
        ASSERT_TRUE(found) << shell64;
        EXPECT_EQ(*found, (IconRect{100, 200, 148, 248}));
        EXPECT_EQ(shell.textRequests, 3) << "stops at the first match";
        ExpectEverythingFreed();
    }
}

TEST_F(IconSearch, NoMatchOrEmptyDesktop) {
    // A search with no exact match asks for all four texts and still frees everything; an empty
    // desktop finds nothing.
    EXPECT_FALSE(SearchIcon(shell, true, L"MORVANE"));
    EXPECT_EQ(shell.textRequests, 4);
    ExpectEverythingFreed();
    shell.items.clear();
    EXPECT_FALSE(SearchIcon(shell, true, L"Morvane"));
    ExpectEverythingFreed();
}

// Each fault gets a fresh shell so faults do not mix. A failure at the first, second or third
// allocation leaves textRequests at 0, so all three blocks are allocated before any text is asked
// for.
TEST_F(IconSearch, EveryFailingStepIsNotFoundAndFreesWhatWasAllocated) {
    const struct {
        const char* name;
        void (*arrange)(FakeShell&);
    } cases[] = {
        {"item block", [](FakeShell& s) { s.failAllocationNumber = 1; }},
        {"text block", [](FakeShell& s) { s.failAllocationNumber = 2; }},
        {"rectangle block", [](FakeShell& s) { s.failAllocationNumber = 3; }},
        {"writes", [](FakeShell& s) { s.failWrites = true; }},
        {"short reads", [](FakeShell& s) { s.shortReads = true; }},
        {"hung shell: count", [](FakeShell& s) { s.timeOutMessage = kLvmGetItemCount; }},
        {"hung shell: text", [](FakeShell& s) { s.timeOutMessage = kLvmGetItemTextW; }},
        {"hung shell: rectangle", [](FakeShell& s) { s.timeOutMessage = kLvmGetItemRect; }},
        {"rectangle refused", [](FakeShell& s) { s.rectMessageFails = true; }},
    };
    for (const auto& c : cases) {
        FakeShell fresh;
        fresh.items = shell.items;
        c.arrange(fresh);
        EXPECT_FALSE(SearchIcon(fresh, true, L"Morvane")) << c.name;
        EXPECT_TRUE(fresh.blocks.empty()) << c.name << ": blocks left in the shell";
        if (fresh.failAllocationNumber) EXPECT_EQ(fresh.textRequests, 0) << c.name << ": asked without a block";
    }
}

// Only the two exact, case-sensitive class names count as desktop layers.
TEST(DesktopStack, LayerClasses) {
    EXPECT_TRUE(IsDesktopLayerClass(L"Progman"));
    EXPECT_TRUE(IsDesktopLayerClass(L"WorkerW"));
    EXPECT_FALSE(IsDesktopLayerClass(L"progman"));
    EXPECT_FALSE(IsDesktopLayerClass(L"Shell_TrayWnd"));
    EXPECT_FALSE(IsDesktopLayerClass(L""));
}

TEST(DesktopStack, PositionChangingKeepsTheWindowJustAboveTheDesktop) {
    const struct {
        AboveDesktop above;
        ZOrderChange change;
    } cases[] = {
        {AboveDesktop::ThisWindow, {false, false}}, // in place: the z-order is left alone
        {AboveDesktop::OtherWindow, {true, true}},
        {AboveDesktop::Nothing, {false, true}},
    };
    // Each of the three states gives its own pair; when this window is already directly above the
    // desktop, neither part is set.
    for (const auto& c : cases) EXPECT_EQ(ZOrderOnPositionChanging(c.above), c.change);
}

// The window is moved whenever its rectangle differs from the icon's, even by one row. The z-order
// changes only when another window sits above the desktop, and kSwpNoZOrder is added exactly when
// it does not.
TEST(DesktopStack, TimerPlacement) {
    const IconRect icon{100, 200, 148, 248};
    const IconRect away{500, 500, 548, 548};
    const struct {
        IconRect window;
        AboveDesktop above;
        IconPlacement placement;
    } cases[] = {
        {icon, AboveDesktop::ThisWindow, {false, false, kSwpNoActivate | kSwpNoZOrder}},
        {away, AboveDesktop::ThisWindow, {true, false, kSwpNoActivate | kSwpNoZOrder}},
        {away, AboveDesktop::OtherWindow, {true, true, kSwpNoActivate}},
        {icon, AboveDesktop::OtherWindow, {false, true, kSwpNoActivate}},
        {away, AboveDesktop::Nothing, {true, false, kSwpNoActivate | kSwpNoZOrder}},
        {{100, 200, 148, 249}, AboveDesktop::ThisWindow, {true, false, kSwpNoActivate | kSwpNoZOrder}},
    };
    for (const auto& c : cases) EXPECT_EQ(PlacementOverIcon(c.window, icon, c.above), c.placement);
}

// A click less than 2000 ms after the previous one continues a burst, and the gap is measured from
// the last click, so clicks 1500 apart never start again. Across the wrap, 0x100 − 0xFFFFFC00 is
// 0x500 unsigned, inside the burst; 0x1000 − 0x100 is 0xF00, beyond it.
TEST(DoubleClicks, OneStartPerBurst) {
    const struct {
        const char* name;
        std::vector<uint32_t> clicks;
        std::vector<bool> starts;
    } cases[] = {
        {"single", {1000}, {true}},
        {"burst", {1000, 1300, 1600}, {true, false, false}},
        {"a burst goes on while clicks keep coming", {1000, 2500, 4000, 5500}, {true, false, false, false}},
        {"two bursts", {1000, 1500, 3600}, {true, false, true}},
        {"exactly the burst time apart", {1000, 3000}, {true, true}},
        {"clock wraps around", {0xFFFFFC00u, 0x00000100u, 0x00001000u}, {true, false, true}},
        {"first click at time zero", {0, 100}, {true, false}},
    };
    for (const auto& c : cases) {
        DoubleClickGate gate;
        for (size_t i = 0; i < c.clicks.size(); ++i) {
            EXPECT_EQ(gate.Admit(c.clicks[i]), c.starts[i]) << c.name << ", click " << i;
        }
    }
}

TEST(PopupMenu, XStaysOnAMonitor) {
    const struct {
        int32_t x;
        bool onMonitor;
        int32_t expected;
    } cases[] = {
        {500, true, 500},
        {-40, true, -40}, // a monitor left of the primary one
        {-40, false, 0},
        {2000, false, 1919},
        {700, false, 700},
    };
    // An x on a monitor is kept, even when negative. Off every monitor it is clamped into 0 to
    // 1919, the last column before the right bound of 1920.
    for (const auto& c : cases) EXPECT_EQ(MenuX(c.x, c.onMonitor, 0, 1920), c.expected) << c.x;
}

// The stream is a four-byte marker, then the movie's length as a 32-bit little-endian value (6
// here), then the movie bytes. An empty movie gives the marker and a zero length.
TEST(MovieStream, MarkerSizeThenMovie) {
    const uint8_t movie[] = {'F', 'W', 'S', 9, 0, 0xFF};
    std::vector<uint8_t> bytes = MovieStreamBytes(movie, sizeof(movie));
    const std::vector<uint8_t> expected = {'f', 'U', 'f', 'U', 6, 0, 0, 0, 'F', 'W', 'S', 9, 0, 0xFF};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(MovieStreamBytes(nullptr, 0), (std::vector<uint8_t>{'f', 'U', 'f', 'U', 0, 0, 0, 0}));
}

} // namespace
