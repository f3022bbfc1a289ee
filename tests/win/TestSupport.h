#pragma once
// Helpers of the Windows tests: scratch folders, files, and programs started and waited for.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/Handles.h"

// A new empty folder under the temporary folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder with its trailing backslash.
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
};

void RemoveTree(const std::wstring& folder);
bool WriteTextFile(const std::wstring& path, const std::string& bytes);
std::string ReadWholeFile(const std::wstring& path);

// A shell link's target and working folder, read through IShellLinkW (COM must be initialised).
struct LinkInfo {
    bool loaded = false;
    std::wstring target;
    std::wstring workingFolder;
};
LinkInfo ReadLink(const std::wstring& path);

// The folder of the test executables (the client and the helper programs lie there too).
std::wstring TestBinFolder();

struct ProcessResult {
    bool finished = false; // false: still running at the time limit (it is then ended)
    DWORD exitCode = 0;
    std::string output;    // what it wrote to standard output
    bool clientWindow = false;        // RunClient: the client's main window appeared
    bool clientWindowVisible = false; // ...and was shown
};

// Runs a program with the given argument text and waits at most timeoutMs; in currentFolder when
// one is given, else in this process's current folder.
ProcessResult RunProcess(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs,
                         const std::wstring& currentFolder = L"");

// The client's main window (title "kivMorvane") of a process, or null.
HWND FindClientWindow(DWORD processId);

// Runs the client as RunProcess does, for roles that end by themselves and for those that show the
// main window: once the window appears it is left a moment to be shown, then ended with the tray
// menu's exit command, which writes the settings and ends the process with code 0.
ProcessResult RunClient(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs,
                        const std::wstring& currentFolder = L"");

// Waits until a process running from path is listed with its names (its module is loaded).
bool WaitUntilProcessListed(const std::wstring& path, DWORD timeoutMs = 10000);

// The ids of the running processes whose executable path contains pathPart (letter case ignored).
std::vector<DWORD> ProcessesRunningFrom(const std::wstring& pathPart);

// Starts a program and returns its process handle without waiting.
ScopedHandle StartProcess(const std::wstring& program, const std::wstring& arguments);

// Runs this thread's message loop until done() answers true (then true) or timeoutMs has passed
// (then false). Window and COM events of the thread are dispatched meanwhile.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
// The same with the client's own loop: each message is first offered to our windows' PreTranslateMessage
// from its target up through its parents.
bool PumpRoutedUntil(const std::function<bool()>& done, DWORD timeoutMs);
// Runs this thread's message loop for ms milliseconds.
void Pump(DWORD ms);

// The threads this process has now.
int ThreadsOfThisProcess();
// The pixels of a part of a window's client area as the screen shows them, row by row, as 0xRRGGBB.
// Callers repaint first when they need what a paint not yet done would show.
std::vector<DWORD> WindowPixels(HWND window, const RECT& area);
