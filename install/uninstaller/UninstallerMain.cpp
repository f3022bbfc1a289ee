// The uninstaller "unists.exe": undoes what the installation recorded in "unist\Unist.xml" beside
// it. Asks once for confirmation unless started with "/s".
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

void DeleteTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    ScopedFind search(FindFirstFileW((folder + L"\\*").c_str(), &entry));
    if (search) {
        do {
            std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + L"\\" + name;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                DeleteTree(path);
            } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveDirectoryW(path.c_str()); // a link to elsewhere: only the link goes
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search.Get(), &entry));
    }
    search.Reset();
    RemoveDirectoryW(folder.c_str());
}

void RemoveFile(const std::wstring& path) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

void Run(const UninstallStep& step) {
    switch (step.kind) {
    case UninstallStepKind::DeleteFile:
        RemoveFile(step.path);
        break;
    case UninstallStepKind::UnpinAndDeleteLink:
        ShellExecuteW(nullptr, L"taskbarunpin", step.path.c_str(), nullptr, nullptr, SW_HIDE);
        RemoveFile(step.path);
        break;
    case UninstallStepKind::DeleteFolder:
        DeleteTree(step.path);
        break;
    case UninstallStepKind::DeleteUninstallKey:
        RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(kUninstallKeyParent) + step.path).c_str());
        break;
    }
}

// A running program cannot delete its own file: a hidden command processor waits for this process
// to end, then removes the uninstaller and the install folders when they are empty.
void RemoveSelfAfterExit(const std::wstring& self, const std::wstring& installFolder) {
    std::wstring folder = installFolder.substr(0, installFolder.size() - 1);
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring shell = std::wstring(system) + L"\\cmd.exe";
    // rmdir removes only empty folders: whatever else lies there stays.
    std::wstring command = L"\"" + shell + L"\" /d /q /c ping -n 3 127.0.0.1 >nul & del /f /q \"" + self +
                           L"\" & rmdir \"" + folder + L"\"";
    // The installation's own parent folder goes too when empty; no other.
    std::wstring parent = FolderWithoutBackslash(folder);
    if (parent.substr(parent.rfind(L'\\') + 1) == L"ruvexal") command += L" & rmdir \"" + parent + L"\"";
    STARTUPINFOW startup = {sizeof(startup)};
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info = {};
    if (CreateProcessW(shell.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                       nullptr, &startup, &info)) {
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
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

    std::vector<__UNISTINFO> records = ReadUninstallList(installFolder + L"unist\\Unist.xml");
    for (const UninstallStep& step : PlanUninstall(records, places)) Run(step);

    // The program group goes once it is empty.
    RemoveDirectoryW(ProgramGroupFolder(SpecialFolderPath(CSIDL_STARTMENU)).c_str());
    RemoveDirectoryW(places.programGroup.c_str());

    CoUninitialize();
    if (!silent) MessageBoxW(nullptr, L"Morvane已从您的电脑中卸载。", kCaption, MB_OK | MB_ICONINFORMATION);
    RemoveSelfAfterExit(self, installFolder);
    return 0;
}
