#pragma once
// The decisions of the desktop-icon animation as plain functions: the list-view item record in the
// shell's layout, the icon search over the shell's list view, where the window goes in the stack,
// when a double-click starts the client, and the in-memory form of a movie. No Windows API here:
// install/DesktopIconSearch and install/IconAnimator do the calls.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// List-view messages and values that cross into the shell's process.
constexpr unsigned kLvmGetItemCount = 0x1004; // LVM_FIRST + 4
constexpr unsigned kLvmGetItemRect = 0x100E;  // LVM_FIRST + 14
constexpr unsigned kLvmGetItemTextW = 0x1073; // LVM_FIRST + 115
constexpr uint32_t kLvifText = 1;
constexpr int32_t kLvirIcon = 1;

// Sizes of the three blocks allocated in the shell's process for one search.
constexpr size_t kRemoteItemBlock = 1024;
constexpr size_t kRemoteTextBlock = 512;
constexpr size_t kRemoteRectBlock = 16;
constexpr int32_t kLabelMaxChars = 255;

// Where the fields of LVITEMW lie for a shell of the given bitness.
struct ListViewItemLayout {
    size_t size;          // the whole record
    size_t maskOffset;
    size_t textOffset;    // pszText: 4 bytes in a 32-bit shell, 8 in a 64-bit one
    size_t textSize;
    size_t textMaxOffset; // cchTextMax
};
ListViewItemLayout ItemLayoutFor(bool shell64);

// The shell's bitness from what IsWow64Process says about our process and about the shell's: a
// shell runs 64-bit only on a 64-bit system (where we run under WOW64) when it is not under WOW64
// itself.
bool ShellIs64Bit(bool selfUnderWow64, bool shellUnderWow64);

// A zero-filled LVITEMW asking for an item's text (LVIF_TEXT, up to 255 characters) into the shell
// address textAddress.
std::vector<uint8_t> TextItemRecord(bool shell64, uint64_t textAddress);

// The item's text as read back from the text block (UTF-16 units, not necessarily terminated) is
// exactly the label: same letters, same case, same length.
bool LabelMatches(const uint16_t* units, size_t unitCount, std::wstring_view label);

struct IconRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const IconRect&) const = default;
};

// The shell's list view as reached through its process: blocks of the shell's memory and messages
// to the list view. Reads and writes succeed only when complete; a message that fails or times out
// gives no answer.
class ShellListView {
public:
    virtual ~ShellListView() = default;
    virtual uint64_t Allocate(size_t bytes) = 0; // 0 on failure
    virtual void Free(uint64_t address) = 0;
    virtual bool Write(uint64_t address, const void* bytes, size_t size) = 0;
    virtual bool Read(uint64_t address, void* bytes, size_t size) = 0;
    virtual std::optional<intptr_t> Send(unsigned message, uintptr_t wparam, uint64_t lparam) = 0;
};

// The icon rectangle (LVIR_ICON, in the list view's client coordinates) of the first item whose
// text is exactly label; nothing when there is none or any step fails. All three blocks are needed;
// every block allocated is freed again on every path.
std::optional<IconRect> SearchIcon(ShellListView& view, bool shell64, std::wstring_view label);

// Window classes that make up the desktop at the bottom of the window stack.
bool IsDesktopLayerClass(std::wstring_view className);

// What lies directly above the bottom desktop window.
enum class AboveDesktop {
    ThisWindow,  // the animation already sits directly above the desktop
    OtherWindow, // some other window does
    Nothing,     // no window
};

// WM_WINDOWPOSCHANGING: whether to set the window above the desktop as hwndInsertAfter and whether
// to clear SWP_NOZORDER. A window already in place keeps its flags: clearing SWP_NOZORDER then
// would send it to the caller's hwndInsertAfter, usually the top of the stack.
struct ZOrderChange {
    bool insertAfterAboveDesktop;
    bool clearNoZOrder;
    bool operator==(const ZOrderChange&) const = default;
};
ZOrderChange ZOrderOnPositionChanging(AboveDesktop above);

// The timer's move over the icon: whether to move at all, and the SetWindowPos flags (with
// SWP_NOZORDER unless the window goes below another window).
constexpr uint32_t kSwpNoZOrder = 0x0004;
constexpr uint32_t kSwpNoActivate = 0x0010;
struct IconPlacement {
    bool move;
    bool insertAfterAboveDesktop;
    uint32_t flags;
    bool operator==(const IconPlacement&) const = default;
};
IconPlacement PlacementOverIcon(const IconRect& window, const IconRect& icon, AboveDesktop above);

// A double-click starts the client only when it does not belong to the burst of the one before:
// double-clicks less than kDoubleClickBurstMs apart are one burst, whatever their number.
constexpr uint32_t kDoubleClickBurstMs = 2000;
class DoubleClickGate {
public:
    // nowMs: a millisecond clock that may wrap around (GetTickCount).
    bool Admit(uint32_t nowMs);

private:
    bool seen_ = false;
    uint32_t last_ = 0;
};

// The menu's x coordinate: kept when the cursor lies on a monitor, else clamped into the nearest
// monitor's work area [workLeft, workRight).
int32_t MenuX(int32_t cursorX, bool onMonitor, int32_t workLeft, int32_t workRight);

// A movie as the player's stream load takes it: the marker "fUfU" (0x55665566), the 4-byte size of
// the movie, then the movie.
constexpr uint32_t kMovieStreamMarker = 0x55665566;
std::vector<uint8_t> MovieStreamBytes(const uint8_t* movie, size_t size);
