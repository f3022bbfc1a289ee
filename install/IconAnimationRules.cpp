/*
 * Computes the animation's decisions from plain values, and does its cross-process icon search
 * through the abstract ShellListView. SearchIcon allocates three shell blocks through RemoteBlocks
 * and writes the TextItemRecord once. For each index it sends LVM_GETITEMTEXTW, reads the text
 * back and tests it with LabelMatches; the first match goes to ReadIconRect. DoubleClickGate alone
 * keeps state between calls; every other function depends only on its arguments.
 */
#include "install/IconAnimationRules.h"

#include <cstring>

namespace {

// Stores the low size bytes of value, least significant first: value 0x1234 with size 4 gives 34
// 12 00 00. offset + size must lie inside bytes, since operator[] does not check.
void PutLittleEndian(std::vector<uint8_t>& bytes, size_t offset, uint64_t value, size_t size) {
    for (size_t i = 0; i < size; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Frees every block it was given when the search ends, whichever way it ends.
class RemoteBlocks {
public:
    explicit RemoteBlocks(ShellListView& view) : view_(view) {}
    // A failed Allocate is never recorded, so Free is only called for addresses the shell actually
    // handed out.
    ~RemoteBlocks() {
        for (uint64_t address : blocks_) view_.Free(address);
    }
    // Without these deletions a copy would free the same shell blocks a second time.
    RemoteBlocks(const RemoteBlocks&) = delete;
    RemoteBlocks& operator=(const RemoteBlocks&) = delete;

    uint64_t Allocate(size_t bytes) {
        uint64_t address = view_.Allocate(bytes);
        if (address) blocks_.push_back(address);
        return address;
    }

private:
    ShellListView& view_;
    std::vector<uint64_t> blocks_;
};

std::optional<IconRect> ReadIconRect(ShellListView& view, uint64_t rectBlock, uintptr_t index) {
    uint8_t request[kRemoteRectBlock] = {};
    std::memcpy(request, &kLvirIcon, sizeof(kLvirIcon)); // RECT.left selects the icon part
    if (!view.Write(rectBlock, request, sizeof(request))) return std::nullopt;
    std::optional<intptr_t> got = view.Send(kLvmGetItemRect, index, rectBlock);
    // A zero answer from LVM_GETITEMRECT means the shell failed, so this returns nothing rather
    // than an all-zero rectangle.
    if (!got || *got == 0) return std::nullopt;
    int32_t fields[4] = {};
    if (!view.Read(rectBlock, fields, sizeof(fields))) return std::nullopt;
    return IconRect{fields[0], fields[1], fields[2], fields[3]};
}

} // namespace

// mask lies at 0 in both layouts. In a 64-bit shell the record is 72 bytes with an 8-byte pszText
// at 24 and cchTextMax at 32. In a 32-bit shell it is 60 bytes with a 4-byte pszText at 20 and
// cchTextMax at 24.
ListViewItemLayout ItemLayoutFor(bool shell64) {
    if (shell64) return {72, 0, 24, 8, 32};
    return {60, 0, 20, 4, 24};
}

// True only for the pair (true, false).
bool ShellIs64Bit(bool selfUnderWow64, bool shellUnderWow64) { return selfUnderWow64 && !shellUnderWow64; }

// All other fields stay zero, so iSubItem is 0 (the item's label); the item index itself travels
// in wParam of LVM_GETITEMTEXTW.
std::vector<uint8_t> TextItemRecord(bool shell64, uint64_t textAddress) {
    ListViewItemLayout layout = ItemLayoutFor(shell64);
    std::vector<uint8_t> record(layout.size, 0);
    PutLittleEndian(record, layout.maskOffset, kLvifText, 4);
    PutLittleEndian(record, layout.textOffset, textAddress, layout.textSize);
    PutLittleEndian(record, layout.textMaxOffset, static_cast<uint32_t>(kLabelMaxChars), 4);
    return record;
}

// The length runs to the first zero unit or to unitCount, whichever comes first. For example,
// "Morvane\0…" against "Morvane" gives length 7 and matches, while "Morvanex" fails on length
// alone.
bool LabelMatches(const uint16_t* units, size_t unitCount, std::wstring_view label) {
    size_t length = 0;
    while (length < unitCount && units[length] != 0) ++length;
    if (length != label.size()) return false;
    for (size_t i = 0; i < length; ++i) {
        if (units[i] != static_cast<uint32_t>(label[i])) return false;
    }
    return true;
}

std::optional<IconRect> SearchIcon(ShellListView& view, bool shell64, std::wstring_view label) {
    // A failed or timed-out count, or an empty view, ends the search before any shell memory is
    // allocated.
    std::optional<intptr_t> count = view.Send(kLvmGetItemCount, 0, 0);
    if (!count || *count <= 0) return std::nullopt;

    RemoteBlocks blocks(view);
    uint64_t itemBlock = blocks.Allocate(kRemoteItemBlock);
    uint64_t textBlock = blocks.Allocate(kRemoteTextBlock);
    uint64_t rectBlock = blocks.Allocate(kRemoteRectBlock);
    // Without the text block the shell would copy the label through a null pointer.
    if (!itemBlock || !textBlock || !rectBlock) return std::nullopt;

    // The record is written once and reused for every index, because only wParam changes from item
    // to item.
    std::vector<uint8_t> record = TextItemRecord(shell64, textBlock);
    if (!view.Write(itemBlock, record.data(), record.size())) return std::nullopt;

    for (intptr_t index = 0; index < *count; ++index) {
        auto item = static_cast<uintptr_t>(index);
        if (!view.Send(kLvmGetItemTextW, item, itemBlock)) return std::nullopt;
        // The buffer covers the whole 512-byte block, which is 256 units, so the 255-character
        // limit always leaves room for a terminator.
        uint16_t text[kRemoteTextBlock / 2] = {};
        if (!view.Read(textBlock, text, sizeof(text))) return std::nullopt;
        // Only the first match is tried; if its rectangle cannot be read, the result is nothing
        // and later items are not searched.
        if (LabelMatches(text, kRemoteTextBlock / 2, label)) return ReadIconRect(view, rectBlock, item);
    }
    return std::nullopt;
}

bool IsDesktopLayerClass(std::wstring_view className) {
    return className == L"Progman" || className == L"WorkerW";
}

// ThisWindow leaves the flags alone. OtherWindow inserts after that window and clears
// SWP_NOZORDER. Nothing clears SWP_NOZORDER but keeps the caller's hwndInsertAfter.
ZOrderChange ZOrderOnPositionChanging(AboveDesktop above) {
    switch (above) {
    case AboveDesktop::ThisWindow:
        return {false, false};
    case AboveDesktop::OtherWindow:
        return {true, true};
    case AboveDesktop::Nothing:
        break;
    }
    return {false, true};
}

// A move happens only when the rectangles differ. SWP_NOACTIVATE is always set, and SWP_NOZORDER
// is dropped only when another window must be slid under.
IconPlacement PlacementOverIcon(const IconRect& window, const IconRect& icon, AboveDesktop above) {
    bool below = above == AboveDesktop::OtherWindow;
    return {!(window == icon), below, kSwpNoActivate | (below ? 0u : kSwpNoZOrder)};
}

// Unsigned subtraction survives the clock wrapping: with last_ = 0xFFFFFF00 and now = 0x100, the
// difference is 0x200 (512), so the click counts as the same burst. last_ moves on every call,
// refused ones included, so clicks each under 2000 ms apart stay one burst however long the run
// lasts.
bool DoubleClickGate::Admit(uint32_t nowMs) {
    bool sameBurst = seen_ && nowMs - last_ < kDoubleClickBurstMs;
    seen_ = true;
    last_ = nowMs;
    return !sameBurst;
}

// For a work area [0, 1920), an off-monitor x of -5 gives 0 and x 1920 gives 1919. An empty area
// (right <= left) gives left.
int32_t MenuX(int32_t cursorX, bool onMonitor, int32_t workLeft, int32_t workRight) {
    if (onMonitor) return cursorX;
    if (cursorX < workLeft) return workLeft;
    if (cursorX >= workRight) return workRight > workLeft ? workRight - 1 : workLeft;
    return cursorX;
}

// A 100-byte movie becomes 108 bytes: the marker, the size 100, then the movie.
std::vector<uint8_t> MovieStreamBytes(const uint8_t* movie, size_t size) {
    std::vector<uint8_t> bytes(8 + size);
    PutLittleEndian(bytes, 0, kMovieStreamMarker, 4);
    PutLittleEndian(bytes, 4, static_cast<uint32_t>(size), 4);
    if (size) std::memcpy(bytes.data() + 8, movie, size);
    return bytes;
}
