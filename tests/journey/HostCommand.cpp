/*
 * Lets a test inside Wine run shell commands on the Linux host and drive the X tools through them.
 * Run writes a numbered shell script into the host folder, starts it with the host's /bin/sh
 * through its Z: path, then polls for a status file that the script renames into place when the
 * command ends. Click, Keys, Screenshot and StackedAbove each build an xdotool, import or xwininfo
 * command line and hand it to Run. WindowsPathOfHost maps host paths onto drive Z:, and XWindowOf
 * reads the X window id that Wine keeps on a top-level window. Keys and StackedAbove return false
 * without running anything when that id is 0. The DISPLAY captured at construction is exported in
 * every script.
 */
#include "tests/journey/HostCommand.h"

#include <cstdio>

#include "tests/win/TestSupport.h"

// Each byte widens to one wchar_t and each '/' becomes '\', so "/art/x.sh" gives "Z:\art\x.sh"; a
// byte of 0x80 or above becomes one code unit of its own value.
std::wstring WindowsPathOfHost(const std::string& hostPath) {
    std::wstring path = L"Z:";
    for (char c : hostPath) path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return path;
}

// GetPropW yields NULL when the property is absent, which becomes the 0 that callers treat as
// unknown.
unsigned long XWindowOf(HWND window) {
    // Wine keeps the X window of a top-level window in this property.
    return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(GetPropW(window, L"__wine_x11_whole_window")));
}

HostCommands::HostCommands(std::string hostFolder) : folder_(std::move(hostFolder)) {
    char display[64] = {};
    DWORD length = GetEnvironmentVariableA("DISPLAY", display, sizeof(display));
    // GetEnvironmentVariableA returns the needed size when the buffer is too small, so a DISPLAY
    // of 64 characters or more is dropped and the scripts export none.
    if (length > 0 && length < sizeof(display)) display_ = display;
}

bool HostCommands::Run(const std::string& command, DWORD timeoutMs) {
    // Wine starts a host program without a process handle to wait on: the script leaves its exit
    // status in a marker file, written under another name and renamed so it is never seen half-written.
    const std::string stem = folder_ + "/command-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count_);
    const std::string script = stem + ".sh";
    const std::string status = stem + ".status";
    std::string text = "#!/bin/sh\n";
    if (!display_.empty()) text += "export DISPLAY=" + display_ + "\n";
    text += command + "\n";
    // $? is the status of the command's last line; the .part name keeps the polling below from
    // reading a status file that is only half written.
    text += "echo $? >" + stem + ".part && mv " + stem + ".part " + status + "\n";
    if (!WriteTextFile(WindowsPathOfHost(script), text)) return false;

    std::wstring shell = L"Z:\\bin\\sh";
    // Drops "Z:" and turns the backslashes back into slashes, so sh gets the host path:
    // "Z:\art\command-412-3.sh" becomes "/art/command-412-3.sh".
    std::wstring line = L"sh " + WindowsPathOfHost(script).substr(2);
    for (wchar_t& c : line) {
        if (c == L'\\') c = L'/';
    }
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(shell.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return false;
    }
    // The handles are closed at once because completion is judged only from the status file.
    if (info.hProcess) CloseHandle(info.hProcess);
    if (info.hThread) CloseHandle(info.hThread);

    const std::wstring statusPath = WindowsPathOfHost(status);
    // Polls every 20 ms; unsigned subtraction keeps the bound correct across a GetTickCount wrap.
    for (DWORD begin = GetTickCount(); GetTickCount() - begin < timeoutMs; Sleep(20)) {
        std::string result = ReadWholeFile(statusPath);
        if (!result.empty()) {
            DeleteFileW(statusPath.c_str());
            DeleteFileW(WindowsPathOfHost(script).c_str());
            // A status of "0\n" gives atoi 0 and so true. On timeout the script and any late
            // status file stay in the folder.
            return atoi(result.c_str()) == 0;
        }
    }
    return false;
}

bool HostCommands::Click(POINT screen, int button) {
    // One xdotool call chains move, a 0.2 s pause and the click, so the pointer is over the target
    // before the press.
    return Xdo("mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y) + " sleep 0.2 click " +
               std::to_string(button));
}

bool HostCommands::Keys(HWND window, const std::string& keys) {
    unsigned long id = XWindowOf(window);
    if (id == 0) return false;
    // --sync waits until the window really has the X focus, and --delay puts 50 ms between keys.
    return Xdo("windowfocus --sync " + std::to_string(id) + " sleep 0.1 key --delay 50 " + keys);
}

bool HostCommands::Screenshot(const std::string& name) {
    // Allows 30 s rather than the default 15 s; the file lands in the host folder as name.png.
    return Run("import -display \"$DISPLAY\" -window root " + folder_ + "/" + name + ".png", 30000);
}

bool HostCommands::StackedAbove(HWND upper, HWND lower) {
    unsigned long above = XWindowOf(upper), below = XWindowOf(lower);
    const std::string listing = folder_ + "/stacking.txt";
    // xwininfo lists the root's children from the top of the stack down.
    if (above == 0 || below == 0 || !Run("xwininfo -root -children >" + listing)) return false;
    std::string text = ReadWholeFile(WindowsPathOfHost(listing));
    DeleteFileW(WindowsPathOfHost(listing).c_str());
    char aboveId[32], belowId[32];
    // The trailing space keeps id 0x12 from matching the start of 0x123 in the listing.
    snprintf(aboveId, sizeof(aboveId), "0x%lx ", above);
    snprintf(belowId, sizeof(belowId), "0x%lx ", below);
    size_t a = text.find(aboveId), b = text.find(belowId);
    // Both ids must appear, and the upper one must appear first, since earlier lines in the
    // listing are higher in the stack.
    return a != std::string::npos && b != std::string::npos && a < b;
}
