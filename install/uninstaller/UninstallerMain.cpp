// The uninstaller "unists.exe": undoes what the installation recorded in "unist\Unist.xml" beside
// it. Asks once for confirmation unless started with "/s". Exit code 0 when everything went, 1 when
// the user declined, 2 when something could not be removed (the uninstaller and its entry stay).
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "framework/Handles.h"
#include "install/LinkPaths.h"
#include "install/PathText.h"
#include "install/ProcessSearch.h"
#include "install/ShellPaths.h"
#include "install/uninstaller/UninstallListReader.h"
#include "install/uninstaller/OwnedRemoval.h"
#include "install/uninstaller/SelfRemoval.h"
#include "install/uninstaller/UninstallPlan.h"

namespace {

constexpr wchar_t kCaption[] = L"卸载Morvane";

bool HasSilentSwitch() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    bool silent = false;
    for (int i = 1; arguments && i < count; ++i) {
        if (lstrcmpiW(arguments[i], L"/s") == 0) silent = true;
    }
    LocalFree(arguments);
    return silent;
}

std::wstring SystemFolder() {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    return system;
}

// What could not be removed goes to standard output when the starter gave one (a script or a test).
void Report(const wchar_t* why, const std::wstring& path) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
    std::wstring line = std::wstring(why) + L": " + path + L"\r\n";
    int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0) return;
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), text.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool Done(RemovalResult result, const std::wstring& path) {
    if (result == RemovalResult::Refused) Report(L"not removed, it lies elsewhere", path);
    if (result == RemovalResult::Failed) Report(L"not removed", path);
    return result == RemovalResult::Removed || result == RemovalResult::Absent;
}

// Runs the plan; false when anything it names is still there. The uninstall entry is removed only
// after everything else went, so an incomplete uninstall can be run again from the same entry.
bool Run(const std::vector<UninstallStep>& steps, const UninstallPlaces& places) {
    bool complete = true;
    for (const UninstallStep& step : steps) {
        switch (step.kind) {
        case UninstallStepKind::DeleteFile:
        case UninstallStepKind::DeleteFolder:
            complete &= Done(RemoveOwnedItem(step.path, RealFolderLocation(OwningFolder(step.path, places))), step.path);
            break;
        case UninstallStepKind::UnpinAndDeleteLink: {
            std::wstring owned = RealFolderLocation(OwningFolder(step.path, places));
            if (IsOwnedItem(step.path, owned)) {
                ShellExecuteW(nullptr, L"taskbarunpin", step.path.c_str(), nullptr, nullptr, SW_HIDE);
            }
            complete &= Done(RemoveOwnedItem(step.path, owned), step.path);
            break;
        }
        case UninstallStepKind::RemoveEmptyFolder:
            // Another program's links keep the folder: not a failure.
            RemoveOwnedEmptyFolder(step.path, RealFolderLocation(FolderWithoutBackslash(step.path)));
            break;
        case UninstallStepKind::DeleteUninstallKey: {
            if (!complete) break;
            LSTATUS status = RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(kUninstallKeyParent) + step.path).c_str());
            if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
                Report(L"not removed", L"HKEY_CURRENT_USER\\" + std::wstring(kUninstallKeyParent) + step.path);
                complete = false;
            }
            break;
        }
        }
    }
    return complete;
}

// A running program cannot delete its own file: a hidden command processor waits for this process
// to end, then removes the uninstaller and the install folders when they are empty.
void RemoveSelfAfterExit(const std::wstring& self) {
    SelfRemovalCommand removal = SelfRemovalFor(self);
    if (removal.arguments.empty()) return;
    std::wstring shell = SystemFolder() + L"\\cmd.exe";
    std::wstring command = L"\"" + shell + L"\" " + removal.arguments;
    STARTUPINFOW startup = {sizeof(startup)};
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info = {};
    if (CreateProcessW(shell.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                       removal.currentFolder.c_str(), &startup, &info)) {
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    // Started from its own folder (the uninstall link's default), this process would keep that
    // folder in use as its current folder, and it could not be removed.
    SetCurrentDirectoryW(SystemFolder().c_str());
    bool silent = HasSilentSwitch();
    if (!silent && MessageBoxW(nullptr, L"确定要卸载Morvane及其所有组件吗？", kCaption,
                               MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return 1;
    }
    CoInitialize(nullptr);

    std::wstring self = ModulePath();
    std::wstring installFolder = FolderOfPath(self);
    // The client must not hold its files open while they are deleted.
    FindProcess(installFolder + L"mrvnscmdone.exe", L"", true);

    UninstallPlaces places;
    places.installFolder = installFolder;
    places.programGroup = ProgramGroupParent(SpecialFolderPath(CSIDL_STARTMENU));
    places.desktop = SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
    places.quickLaunch = QuickLaunchFolder(SpecialFolderPath(CSIDL_APPDATA));

    // The installation's own items are known by name: they go even when the list is missing, empty
    // or cut, and when it forgot some of them.
    std::vector<__UNISTINFO> records;
    ReadUninstallList(installFolder + L"unist\\Unist.xml", records);
    std::vector<__UNISTINFO> known = InstallationRecords(places);
    records.insert(records.end(), known.begin(), known.end());
    std::vector<__UNISTINFO> written = ClientFileRecords(places);
    records.insert(records.end(), written.begin(), written.end());
    bool complete = Run(PlanUninstall(records, places), places);

    CoUninitialize();
    if (!complete) {
        if (!silent) {
            MessageBoxW(nullptr, L"Morvane未能完全卸载：有些文件或链接无法删除。请关闭正在使用它们的程序后再次运行卸载程序。",
                        kCaption, MB_OK | MB_ICONWARNING);
        }
        return 2;
    }
    if (!silent) MessageBoxW(nullptr, L"Morvane已从您的电脑中卸载。", kCaption, MB_OK | MB_ICONINFORMATION);
    RemoveSelfAfterExit(self);
    return 0;
}
