/*
 * Implements the shared helpers of the Windows tests: scratch folders removed with their contents,
 * whole-file reads and writes, running a program with stdout and stderr captured in a file,
 * finding and closing the client's main window, reading shortcuts, listing processes, pumping
 * messages and reading window pixels. RunProcess and RunClient share RunProcessWith. It starts the
 * child with inherited output handles, runs an optional callback while the child lives, then waits
 * out the rest of the timeout or terminates the child. A single loop in the internal Pump serves
 * PumpUntil, PumpRoutedUntil and the timed Pump; the routed variant first offers each message to
 * our windows from its target up through the parents.
 */
#include "tests/win/TestSupport.h"

#include <functional>

#include <shlobj.h>
#include <tlhelp32.h>
#include <psapi.h>

#include <vector>

#include "framework/ComPtr.h"
#include "framework/Wnd.h"

#include "install/ProcessSearch.h"
#include "install/ShellPaths.h"

namespace {

// The program is quoted so a path with spaces stays one argument; arguments follow after a single
// space only when given.
std::wstring CommandLineFor(const std::wstring& program, const std::wstring& arguments) {
    std::wstring line = L"\"" + program + L"\"";
    if (!arguments.empty()) line += L" " + arguments;
    return line;
}

} // namespace

// Names folders in the temp path by process id and a process-wide counter. A name already taken
// moves the counter on; any other error leaves path_ empty.
ScratchFolder::ScratchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static LONG counter = 0;
    for (;;) {
        std::wstring candidate = std::wstring(temp) + L"mrvn-test-" + std::to_wstring(GetCurrentProcessId()) +
                                 L"-" + std::to_wstring(InterlockedIncrement(&counter)) + L"\\";
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = candidate;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

// Only a folder that this object created is removed.
ScratchFolder::~ScratchFolder() {
    if (!path_.empty()) RemoveTree(path_);
}

// Deletes depth first: subfolders by recursion, files after resetting their attributes to normal,
// then the folder itself. Failures are not reported.
void RemoveTree(const std::wstring& folder) {
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'\\') base += L'\\';
    WIN32_FIND_DATAW entry;
    ScopedFind search(FindFirstFileW((base + L"*").c_str(), &entry));
    if (search) {
        do {
            std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring full = base + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(search.Get(), &entry));
    }
    // Closes the search before removing the folder it was listing.
    search.Reset();
    RemoveDirectoryW(base.c_str());
}

bool WriteTextFile(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS truncates any existing file, and no sharing is allowed while it is written.
    ScopedFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file) return false;
    DWORD written = 0;
    // Succeeds only if WriteFile succeeds and every byte was written.
    return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

std::string ReadWholeFile(const std::wstring& path) {
    // Read and write sharing lets a file still open for writing elsewhere be read. A missing file
    // gives an empty string, the same as an empty file.
    ScopedFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    if (!file) return {};
    std::string content;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) content.append(buffer, got);
    return content;
}

std::wstring TestBinFolder() { return ProgramFolder(); }

namespace {

ProcessResult RunProcessWith(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs,
                             const std::wstring& currentFolder,
                             const std::function<void(HANDLE, DWORD, ProcessResult&)>& whileRunning) {
    ProcessResult result;
    // The scratch folder and the captured output in it are removed when this function returns,
    // after the output has been read.
    ScratchFolder scratch;
    std::wstring outputPath = scratch.Path() + L"stdout.txt";
    // The output handle is inheritable and the process is created with inheritance on, so the
    // child writes stdout and stderr straight into the file.
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    ScopedFile output(CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                  0, nullptr));
    if (!output) return result;

    STARTUPINFOW startup = {sizeof(startup)};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output.Get();
    startup.hStdError = output.Get();
    startup.hStdInput = nullptr;
    PROCESS_INFORMATION info = {};
    std::wstring line = CommandLineFor(program, arguments);
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        currentFolder.empty() ? nullptr : currentFolder.c_str(), &startup, &info)) {
        return result;
    }
    ScopedHandle process(info.hProcess);
    ScopedHandle thread(info.hThread);
    // The parent's copy of the handle is closed once the child has its own.
    output.Reset();
    DWORD started = GetTickCount();
    if (whileRunning) whileRunning(process.Get(), info.dwProcessId, result);
    DWORD spent = GetTickCount() - started;
    // Time spent in the callback counts against the timeout. With 10000 ms and 3000 spent in the
    // callback, the wait is 7000; if the callback used it all, the wait is zero.
    if (WaitForSingleObject(process.Get(), spent < timeoutMs ? timeoutMs - spent : 0) == WAIT_OBJECT_0) {
        result.finished = true;
        GetExitCodeProcess(process.Get(), &result.exitCode);
    } else {
        // A child still running is killed with exit code 99 and given up to five seconds to end;
        // finished stays false.
        TerminateProcess(process.Get(), 99);
        WaitForSingleObject(process.Get(), 5000);
    }
    // Output is read in both cases, so a killed child's partial output is still returned.
    result.output = ReadWholeFile(outputPath);
    return result;
}

} // namespace

ProcessResult RunProcess(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs,
                         const std::wstring& currentFolder) {
    return RunProcessWith(program, arguments, timeoutMs, currentFolder, nullptr);
}

namespace {

struct ClientWindowSearch {
    DWORD processId;
    HWND found;
};

// Returns FALSE, which stops the enumeration, at the first top-level window of the process titled
// kivMorvane. At most 31 characters of each title are read.
BOOL CALLBACK MatchClientWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<ClientWindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t title[32] = {};
    if (owner == search->processId && GetWindowTextW(window, title, 32) && wcscmp(title, L"kivMorvane") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND FindClientWindow(DWORD processId) {
    ClientWindowSearch search = {processId, nullptr};
    EnumWindows(MatchClientWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

ProcessResult RunClient(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs,
                        const std::wstring& currentFolder) {
    return RunProcessWith(program, arguments, timeoutMs, currentFolder,
                          [timeoutMs](HANDLE process, DWORD processId, ProcessResult& result) {
        HWND window = nullptr;
        // Polls every 50 ms for the client window until the timeout. If the process exits first,
        // the callback returns and the main wait sees the child finished.
        for (DWORD begin = GetTickCount(); !window && GetTickCount() - begin < timeoutMs;) {
            if (WaitForSingleObject(process, 50) == WAIT_OBJECT_0) return;
            window = FindClientWindow(processId);
        }
        if (!window) return;
        result.clientWindow = true;
        // Once the window is found, waits up to three more seconds for it to become visible.
        for (DWORD begin = GetTickCount(); !result.clientWindowVisible && GetTickCount() - begin < 3000; Sleep(50)) {
            result.clientWindowVisible = IsWindowVisible(window) != FALSE;
        }
        // Posts the tray menu's exit command, so the wait in RunProcessWith normally ends with the
        // child's own exit.
        PostMessageW(window, WM_COMMAND, 40007, 0); // the tray menu's "退出"
    });
}

// No handle inheritance and no output capture. The thread handle is closed at once, the caller
// owns the returned process handle, and a failed start gives an empty handle.
ScopedHandle StartProcess(const std::wstring& program, const std::wstring& arguments) {
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    std::wstring line = CommandLineFor(program, arguments);
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        return ScopedHandle();
    }
    CloseHandle(info.hThread);
    return ScopedHandle(info.hProcess);
}

// Loads the shortcut through the shell link object. loaded stays false if creation, the
// IPersistFile query or the load fails.
LinkInfo ReadLink(const std::wstring& path) {
    LinkInfo info;
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
        FAILED(file->Load(path.c_str(), STGM_READ))) {
        return info;
    }
    wchar_t buffer[MAX_PATH] = {};
    link->GetPath(buffer, MAX_PATH, nullptr, 0);
    info.target = buffer;
    // Cleared so that a failed working-folder read leaves an empty string instead of the target
    // path.
    buffer[0] = 0;
    link->GetWorkingDirectory(buffer, MAX_PATH);
    info.workingFolder = buffer;
    info.loaded = true;
    return info;
}

// Checks at once, then every 50 ms, and gives up once the waited time reaches timeoutMs, so a
// timeout of 0 checks only once.
bool WaitUntilProcessListed(const std::wstring& path, DWORD timeoutMs) {
    for (DWORD waited = 0;; waited += 50) {
        if (FindProcess(path, L"", false)) return true;
        if (waited >= timeoutMs) return false;
        Sleep(50);
    }
}

// Matches pathPart as a case-insensitive substring of each process's module path, reading at most
// 4096 ids. Processes that cannot be opened or queried are skipped.
std::vector<DWORD> ProcessesRunningFrom(const std::wstring& pathPart) {
    std::wstring wanted = pathPart;
    CharLowerBuffW(wanted.data(), static_cast<DWORD>(wanted.size()));
    std::vector<DWORD> ids(4096), found;
    DWORD bytes = 0;
    if (!EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes)) return found;
    // EnumProcesses reports bytes, so the id count is bytes divided by the size of a DWORD.
    ids.resize(bytes / sizeof(DWORD));
    for (DWORD id : ids) {
        ScopedHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
        if (!process) continue;
        wchar_t path[MAX_PATH];
        DWORD length = GetModuleFileNameExW(process.Get(), nullptr, path, MAX_PATH);
        if (length == 0) continue;
        std::wstring lower(path, length);
        CharLowerBuffW(lower.data(), length);
        if (lower.find(wanted) != std::wstring::npos) found.push_back(id);
    }
    return found;
}

namespace {

// Offers a message to our windows from its target up through its parents, as the client's loop does.
bool PreTranslatedByOurWindows(MSG* message) {
    // Walks from the target window up through GetParent. The first CWnd whose PreTranslateMessage
    // accepts the message consumes it.
    for (HWND window = message->hwnd; window; window = GetParent(window)) {
        CWnd* target = CWnd::FromHandle(window);
        if (target && target->PreTranslateMessage(message)) return true;
    }
    return false;
}

// Checks done before each round, waits up to 20 ms for input, then drains the whole queue. Returns
// false only on timeout, with done still not true.
bool Pump(const std::function<bool()>& done, DWORD timeoutMs, bool routed) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A consumed message skips translation and dispatch.
            if (routed && PreTranslatedByOurWindows(&message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

} // namespace

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) { return Pump(done, timeoutMs, false); }

bool PumpRoutedUntil(const std::function<bool()>& done, DWORD timeoutMs) { return Pump(done, timeoutMs, true); }

// done never returns true, so this pumps for ms milliseconds and drops the false result.
void Pump(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

// The thread snapshot lists the threads of all processes, so only entries owned by this process
// are counted.
int ThreadsOfThisProcess() {
    ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry = {sizeof(entry)};
    int count = 0;
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    }
    return count;
}

// Copies the area from the window's DC into a top-down 32-bit section and returns it row by row
// from the area's top-left, each pixel as 0xRRGGBB with the top byte cleared. An empty area gives
// an empty vector, and a failed section leaves all zeros.
std::vector<DWORD> WindowPixels(HWND window, const RECT& area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return {};
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height, 0);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(info.bmiHeader), width, -height, 1, 32, BI_RGB};
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section && bits) {
        HGDIOBJ previous = SelectObject(memory, section);
        BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
        // GdiFlush makes sure the BitBlt has reached the bits before they are read.
        GdiFlush();
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<const DWORD*>(bits)[i] & 0xFFFFFF;
        SelectObject(memory, previous);
        DeleteObject(section);
    }
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return pixels;
}
