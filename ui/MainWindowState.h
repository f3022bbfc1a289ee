#pragma once
// What the other windows of the client read and write of the main window: the shared state, the
// main window's handle (the target of the client's messages) and the few operations they call.
// The main window publishes itself while it exists; tests publish a fake of their own.
#include <windows.h>

#include <string>

struct MainWindowState {
    // The game window while the game is open, else null.
    HWND gameWindow = nullptr;
    int maximized = 1;         // a new game window opens maximized
    int bindDone = 1;          // the game window's bind button is hidden
    int regDone = 0;
    int showWebDlgOnLoad = 1;  // the portal window shows itself once its page has loaded
    std::wstring imText;       // the page's last customer-service request
    std::wstring gameUrl;
    std::wstring serverName;
    std::wstring welcomeText;

    // Settings mirrored from "static.ini", written back at a normal exit.
    int closeType = 0;         // 1: closing hides to the tray
    int autoStart = 0;
    long hotKey = -1;          // low word virtual key, high word hot-key-control modifiers; -1 none
    std::wstring hotKeyName = L"无";

    // Install identity and paths.
    std::wstring uid;
    std::wstring suid;
    std::wstring programFolder; // ends with a backslash
    std::wstring iniPath;       // programFolder + "static.ini"
};

class IMainWindow {
public:
    virtual HWND Handle() const = 0;
    virtual MainWindowState& State() = 0;

    // Hides the game window or the main window when it is visible, else shows it in front.
    virtual void ToggleVisible() = 0;

    // The records of started clients (see CClientDownloads).
    virtual bool ClientExeExists(const std::wstring& name) const = 0;
    virtual bool IsInstallRecorded(const std::wstring& key) = 0;
    virtual void RecordInstall(const std::wstring& key) = 0;
    virtual void MarkRegistered() = 0;

protected:
    ~IMainWindow() = default;
};

// The main window of this process, or null while there is none.
IMainWindow* TheMainWindow();
// Publishes main (null clears it). Only the main window, and tests, call it.
void PublishMainWindow(IMainWindow* main);
