#pragma once
// The real client installed in a scratch folder and started as a player starts it, with the
// stand-in platform as its platform. Its portal page acts for the account the client is opened
// for: "do-install", "do-preload", "do-announce" or "do-announce-NAME" (tools/platform/portal.html).
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ConfigKeys.h"
#include "framework/Handles.h"
#include "tests/win/TestSupport.h"

class InstalledClient {
public:
    // Copies the client as "mrvnscmdone.exe" into a new folder with a "static.ini" of an installed
    // client that was started before, for the given account; closeType is its "CloseType".
    InstalledClient(const std::wstring& platformHost, const std::wstring& account, int closeType = 0);
    // Ends whatever still runs from the folder.
    ~InstalledClient();

    const std::wstring& Folder() const { return scratch_.Path(); }
    std::wstring File(const wchar_t* name) const { return scratch_.Path() + name; }
    std::wstring Installed() const { return File(L"mrvnscmdone.exe"); }
    std::wstring Key(const TextKey& key) const;
    void SetAccount(const std::wstring& account);

    // Starts the installed client with the argument text; its pages log to PageLog().
    ScopedHandle Start(const std::wstring& arguments = L"");
    // The client's main window of the process once it exists (null after timeoutMs or when the
    // process ended first).
    static HWND WaitForWindow(HANDLE process, DWORD timeoutMs);
    // Ends the process with the tray menu's exit command; true when it ended with code 0.
    static bool ExitFromTray(HANDLE process, DWORD timeoutMs = 20000);
    // What the client's pages reported (one "alert: ..." line per alert).
    std::string PageLog() const;
    // Files that a download left under a temporary name.
    int TemporaryFiles() const;

private:
    ScratchFolder scratch_;
    std::wstring platformHost_;
};

// The stand-in platform's download folder (the build's "platform-files") with its trailing backslash.
std::wstring PlatformFilesFolder();

// Waits until done() holds, polling every 100 ms, without pumping messages.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs);

// "data.dat" of the prefix: the recorded client starts in order.
std::vector<std::wstring> RecordedInstalls();
