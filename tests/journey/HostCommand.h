#pragma once
// Commands of the Linux host run from inside Wine: the X tools that type, click and take
// screenshots as a user's input and eyes would.
#include <windows.h>

#include <string>

// Runs a shell command line on the host with the test's X display and waits at most timeoutMs for
// it to end. The scripts and their markers live in the host folder hostFolder (a Unix path).
class HostCommands {
public:
    explicit HostCommands(std::string hostFolder);

    // True when the command ran and ended with status 0 in time.
    bool Run(const std::string& command, DWORD timeoutMs = 15000);
    // xdotool with these arguments.
    bool Xdo(const std::string& arguments) { return Run("xdotool " + arguments); }
    // Moves the pointer there, lets the window see it hover, then clicks the button (1 left, 3 right).
    bool Click(POINT screen, int button = 1);
    // Gives the X focus to the window and types the keys (xdotool key names, space separated).
    bool Keys(HWND window, const std::string& keys);
    // A picture of the whole screen as hostFolder/name.png.
    bool Screenshot(const std::string& name);

    // Whether the X window of upper is stacked above that of lower (what the user sees of two
    // overlapping windows); false when either is unknown.
    bool StackedAbove(HWND upper, HWND lower);

    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    std::string display_;
    int count_ = 0;
};

// The host path as Windows programs in the prefix see it (drive Z: is the root).
std::wstring WindowsPathOfHost(const std::string& hostPath);
// The X window that Wine made for a top-level window, or 0.
unsigned long XWindowOf(HWND window);
