#include "tests/animate/StandInDesktopDriver.h"

#include "tests/win/TestSupport.h"

namespace {

constexpr ULONG_PTR kCommandTag = 0x4B495644;

std::wstring ProgramFor(int bits) {
    return TestBinFolder() + (bits == 64 ? L"standin_desktop64.exe" : L"standin_desktop32.exe");
}

struct WindowSearch {
    const wchar_t* className;
    const wchar_t* title;
    DWORD processId;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Windows of other processes are skipped, so a window with the same class and title in another
    // process is never returned.
    if (owner != search->processId) return TRUE;
    wchar_t className[64] = {}, title[64] = {};
    GetClassNameW(window, className, 64);
    GetWindowTextW(window, title, 64);
    if (std::wstring(className) == search->className && std::wstring(title) == search->title) {
        search->found = window;
        // Returning FALSE stops EnumWindows at the first match.
        return FALSE;
    }
    return TRUE;
}

HWND FindTopLevel(const wchar_t* className, const wchar_t* title, DWORD processId) {
    WindowSearch search = {className, title, processId, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

bool StandInDesktopDriver::Available(int bits) {
    return GetFileAttributesW(ProgramFor(bits).c_str()) != INVALID_FILE_ATTRIBUTES;
}

StandInDesktopDriver::StandInDesktopDriver(int bits, bool workerW) {
    process_ = StartProcess(ProgramFor(bits), workerW ? L"workerw" : L"");
    if (!process_) return;
    processId_ = GetProcessId(process_.Get());
    PumpUntil([&] {
        desktop_ = FindTopLevel(L"Progman", L"Program Manager", processId_);
        // The "pid" answer must equal the process id, so a window that exists but does not answer
        // yet keeps the wait going.
        return desktop_ != nullptr && Command(L"pid") == static_cast<LRESULT>(processId_);
    }, 15000);
}

StandInDesktopDriver::~StandInDesktopDriver() { Stop(); }

LRESULT StandInDesktopDriver::Command(const std::wstring& command) {
    if (!desktop_) return -2;
    // cbData counts bytes and leaves out any terminating null.
    COPYDATASTRUCT data = {kCommandTag, static_cast<DWORD>(command.size() * sizeof(wchar_t)),
                           const_cast<wchar_t*>(command.data())};
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(desktop_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000,
                             &result)) {
        return -2;
    }
    return static_cast<LRESULT>(result);
}

RECT StandInDesktopDriver::IconRect(int index) {
    LRESULT position = Command(L"iconpos " + std::to_wstring(index));
    LRESULT size = Command(L"iconsize " + std::to_wstring(index));
    if (position < 0 || size < 0) return {};
    // The short casts keep negative coordinates. A high word of 0xFFF6 and a low word of 0x0014
    // give top -10 and left 20.
    int left = static_cast<short>(LOWORD(position)), top = static_cast<short>(HIWORD(position));
    return {left, top, left + LOWORD(size), top + HIWORD(size)};
}

void StandInDesktopDriver::Stop() {
    if (!process_) return;
    if (desktop_) PostMessageW(desktop_, WM_CLOSE, 0, 0);
    // The process is terminated with exit code 1 if it has not ended 5 seconds after WM_CLOSE. The
    // second wait lets the termination finish.
    if (WaitForSingleObject(process_.Get(), 5000) != WAIT_OBJECT_0) TerminateProcess(process_.Get(), 1);
    WaitForSingleObject(process_.Get(), 5000);
    // Resetting the handle makes a later Stop, such as the destructor's, return at once.
    process_.Reset();
    desktop_ = nullptr;
}

HWND FindAnimationWindow(DWORD processId) { return FindTopLevel(L"Flash_window", L"MYiconAnimate", processId); }
