/*
 * Finds a desktop icon's screen rectangle by its label. It locates the desktop list view, opens
 * the process that owns it with memory rights, and hands SearchIcon a RemoteListView that
 * allocates, writes and reads in that process and sends the list view messages with a time-out.
 * The rectangle found is in the list view's client coordinates and is mapped to the screen before
 * it is returned.
 */
#include "install/DesktopIconSearch.h"

#include "framework/Handles.h"
#include "install/IconAnimationRules.h"

namespace {

HWND ListViewOf(HWND holder) {
    HWND view = FindWindowExW(holder, nullptr, L"SHELLDLL_DefView", nullptr);
    return view ? FindWindowExW(view, nullptr, L"SysListView32", nullptr) : nullptr;
}

// The shell's process and its list view, for the search rules.
class RemoteListView final : public ShellListView {
public:
    RemoteListView(HANDLE process, HWND listView) : process_(process), listView_(listView) {}

    uint64_t Allocate(size_t bytes) override {
        // Addresses travel as 64-bit integers so a 64-bit shell's addresses fit whatever our own
        // bitness; a failed allocation comes back as 0.
        return reinterpret_cast<uintptr_t>(VirtualAllocEx(process_, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE));
    }
    void Free(uint64_t address) override { VirtualFreeEx(process_, Pointer(address), 0, MEM_RELEASE); }
    bool Write(uint64_t address, const void* bytes, size_t size) override {
        SIZE_T written = 0;
        // A partial write counts as a failure, as does a partial read below.
        return WriteProcessMemory(process_, Pointer(address), bytes, size, &written) && written == size;
    }
    bool Read(uint64_t address, void* bytes, size_t size) override {
        SIZE_T read = 0;
        return ReadProcessMemory(process_, Pointer(address), bytes, size, &read) && read == size;
    }
    std::optional<intptr_t> Send(unsigned message, uintptr_t wparam, uint64_t lparam) override {
        DWORD_PTR result = 0;
        // A hung shell must not hang us: a time-out is a failed search.
        if (!SendMessageTimeoutW(listView_, message, wparam, static_cast<LPARAM>(lparam),
                                 SMTO_ABORTIFHUNG | SMTO_BLOCK, kShellMessageTimeoutMs, &result)) {
            return std::nullopt;
        }
        return static_cast<intptr_t>(result);
    }

private:
    static void* Pointer(uint64_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

    HANDLE process_;
    HWND listView_;
};

bool UnderWow64(HANDLE process) {
    BOOL wow64 = FALSE;
    // If IsWow64Process fails, the process is treated as not running under WOW64.
    return IsWow64Process(process, &wow64) && wow64;
}

} // namespace

HWND FindDesktopListView() {
    HWND first = FindWindowExW(nullptr, nullptr, L"WorkerW", nullptr);
    // The walk goes down the top-level windows from the first WorkerW; the first window holding a
    // shell view ends it, and if that holds no list view the search falls back to Progman.
    for (HWND window = first; window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (FindWindowExW(window, nullptr, L"SHELLDLL_DefView", nullptr)) {
            if (HWND listView = ListViewOf(window)) return listView;
            break;
        }
    }
    HWND progman = FindWindowW(L"Progman", L"Program Manager");
    return progman ? ListViewOf(progman) : nullptr;
}

bool FindDesktopIcon(const std::wstring& label, RECT& screenRect) {
    HWND listView = FindDesktopListView();
    if (!listView) return false;
    DWORD processId = 0;
    GetWindowThreadProcessId(listView, &processId);
    ScopedHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE |
                                         PROCESS_QUERY_LIMITED_INFORMATION,
                                     FALSE, processId));
    // Without these rights on the shell's process there is no search.
    if (!process) return false;

    // The record's layout is the shell's, whatever our own bitness.
    bool shell64 = ShellIs64Bit(UnderWow64(GetCurrentProcess()), UnderWow64(process.Get()));
    RemoteListView remote(process.Get(), listView);
    std::optional<IconRect> icon = SearchIcon(remote, shell64, label);
    if (!icon) return false;

    // The rectangle is in the list view's client coordinates; the list view need not start at the
    // screen's origin.
    RECT rect = {icon->left, icon->top, icon->right, icon->bottom};
    // MapWindowPoints returns 0 both on failure and when the offset is zero, so the last error is
    // cleared first to tell the two apart.
    SetLastError(ERROR_SUCCESS);
    if (!MapWindowPoints(listView, nullptr, reinterpret_cast<POINT*>(&rect), 2) && GetLastError() != ERROR_SUCCESS) {
        return false;
    }
    // screenRect is written only on success.
    screenRect = rect;
    return true;
}
