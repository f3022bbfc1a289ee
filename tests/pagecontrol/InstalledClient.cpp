/*
 * Drives an installed copy of the client in a scratch folder. The constructor copies the
 * executable and writes static.ini, and Start launches it with the platform host and page log
 * handed over through environment variables. The static helpers then find its window or end it
 * through the tray command. The free functions locate the platform files, poll a condition and
 * read data.dat.
 */
#include "tests/pagecontrol/InstalledClient.h"

#include "app/ConfigFiles.h"
#include "app/ProfileFile.h"
#include "install/ProcessSearch.h"

namespace {

constexpr wchar_t kPageLogVariable[] = L"PAGECONTROL_LOG";

bool WriteKey(const std::wstring& ini, const wchar_t* key, const std::wstring& value) {
    return WriteProfileText(ini, staticini::kSection, key, value);
}

} // namespace

InstalledClient::InstalledClient(const std::wstring& platformHost, const std::wstring& account, int closeType)
    : platformHost_(platformHost) {
    std::wstring client = TestBinFolder() + L"morvane.exe";
    // FALSE lets the copy overwrite an existing file; the result is not checked.
    CopyFileW(client.c_str(), Installed().c_str(), FALSE);
    std::wstring ini = File(L"static.ini");
    WriteKey(ini, staticini::kInner.name, L"1");
    WriteKey(ini, staticini::kStart.name, L"1");
    WriteKey(ini, staticini::kUid.name, L"7");
    WriteKey(ini, staticini::kFilename.name, account);
    WriteKey(ini, staticini::kCloseType.name, std::to_wstring(closeType));
}

InstalledClient::~InstalledClient() {
    // Polls at most 20 times, 100 ms apart (about 2 seconds), while FindProcess still matches the
    // folder, then returns whether or not anything still runs.
    for (int pass = 0; pass < 20 && FindProcess(Folder(), L"", true); ++pass) Sleep(100);
}

std::wstring InstalledClient::Key(const TextKey& key) const {
    return ReadKey(File(L"static.ini"), staticini::kSection, key);
}

void InstalledClient::SetAccount(const std::wstring& account) {
    WriteKey(File(L"static.ini"), staticini::kFilename.name, account);
}

ScopedHandle InstalledClient::Start(const std::wstring& arguments) {
    // The client and everything it starts inherit these.
    wchar_t previousLog[MAX_PATH] = {};
    // The variables are set only around StartProcess because the child copies the environment when
    // it is created. Afterwards PAGECONTROL_LOG gets its earlier value back or is removed, and
    // KIV_PLATFORM_HOST is always removed.
    bool hadLog = GetEnvironmentVariableW(kPageLogVariable, previousLog, MAX_PATH) > 0;
    SetEnvironmentVariableW(L"KIV_PLATFORM_HOST", platformHost_.c_str());
    SetEnvironmentVariableW(kPageLogVariable, File(L"pages.log").c_str());
    ScopedHandle process = StartProcess(Installed(), arguments);
    SetEnvironmentVariableW(kPageLogVariable, hadLog ? previousLog : nullptr);
    SetEnvironmentVariableW(L"KIV_PLATFORM_HOST", nullptr);
    return process;
}

HWND InstalledClient::WaitForWindow(HANDLE process, DWORD timeoutMs) {
    // Unsigned tick differences keep the timeout correct across the counter's wraparound. Each
    // pass looks for the window first, then waits up to 50 ms for the process to end.
    for (DWORD begin = GetTickCount(); GetTickCount() - begin < timeoutMs;) {
        if (HWND window = FindClientWindow(GetProcessId(process))) return window;
        if (WaitForSingleObject(process, 50) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

bool InstalledClient::ExitFromTray(HANDLE process, DWORD timeoutMs) {
    HWND window = FindClientWindow(GetProcessId(process));
    if (window) PostMessageW(window, WM_COMMAND, 40007, 0); // the tray menu's "退出"
    DWORD code = 1;
    // Waits even when no window was found. The result is true only if the process ended in time
    // and its exit code reads as 0.
    return WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code) && code == 0;
}

std::string InstalledClient::PageLog() const { return ReadWholeFile(File(L"pages.log")); }

int InstalledClient::TemporaryFiles() const {
    int count = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((Folder() + L"*.tmp").c_str(), &found);
    // A folder with no match gives 0.
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

std::wstring PlatformFilesFolder() {
    std::wstring bin = TestBinFolder(); // ...\build\win\bin\ .
    // Example: for "C:\b\win\bin\" the search starts before the trailing backslash and finds the
    // one before "bin", giving "C:\b\win\platform-files\".
    size_t parent = bin.rfind(L'\\', bin.size() - 2);
    return bin.substr(0, parent + 1) + L"platform-files\\";
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
    for (DWORD begin = GetTickCount(); GetTickCount() - begin < timeoutMs; Sleep(100)) {
        if (done()) return true;
    }
    // One last check after the timeout, so a condition met during the final sleep still counts.
    return done();
}

std::vector<std::wstring> RecordedInstalls() {
    std::wstring dataDat = DataDatPath();
    // A missing file or key gives 0 and an empty list. Keys install1 to installN are read in
    // order; a missing one becomes an empty string, and each value is cut to 260 characters.
    int number = GetPrivateProfileIntW(L"account", L"number", 0, dataDat.c_str());
    std::vector<std::wstring> ids;
    for (int i = 1; i <= number; ++i) {
        wchar_t value[261] = {};
        GetPrivateProfileStringW(L"account", (L"install" + std::to_wstring(i)).c_str(), L"", value, 261,
                                 dataDat.c_str());
        ids.push_back(value);
    }
    return ids;
}
