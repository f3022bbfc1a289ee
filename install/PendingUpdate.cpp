#include "install/PendingUpdate.h"

#include <windows.h>
#include <shellapi.h>

#include "app/ConfigKeys.h"
#include "app/ProfileFile.h"
#include "install/ProcessSearch.h"
#include "install/ShellPaths.h"
#include "install/UpdateState.h"

namespace {

constexpr wchar_t kUpdateFileName[] = L"update.exe";
constexpr wchar_t kInstalledName[] = L"mrvnscmdone.exe";

void Launch(const std::wstring& file, const wchar_t* parameters, const std::wstring& folder) {
    // The result is not examined: a failed launch leaves the state for the next start.
    ShellExecuteW(nullptr, L"open", file.c_str(), parameters, folder.c_str(), SW_SHOW);
}

} // namespace

int PendingUpdateCheck() {
    std::wstring folder = ProgramFolder();
    std::wstring ini = folder + staticini::kFileName;
    std::wstring uname = ReadKey(ini, staticini::kSection, staticini::kUname);
    std::wstring uversion = ReadKey(ini, staticini::kSection, staticini::kUversion);
    std::wstring candidate = folder + uname;
    std::wstring updateFile = folder + kUpdateFileName;
    bool candidateExists = IsBareFileName(uname) && PathExists(candidate);

    switch (DecidePendingUpdate(uname, uversion, candidateExists, PathExists(updateFile))) {
    case PendingUpdateAction::LaunchUpdate:
        Launch(candidate, L"update", folder);
        return 1;
    case PendingUpdateAction::DeleteAppliedUpdate:
        DeleteFileW(candidate.c_str());
        WriteProfileText(ini, staticini::kSection, staticini::kUname.name, L"");
        return 0;
    case PendingUpdateAction::DeleteStaleUpdateFile:
        DeleteFileW(updateFile.c_str());
        return 0;
    case PendingUpdateAction::None:
        break;
    }
    return 0;
}

void ApplyUpdate() {
    std::wstring folder = ProgramFolder();
    std::wstring self = ModulePath();
    std::wstring target = folder + kInstalledName;

    FindProcess(target, L"", true);
    if (!CopyFileW(self.c_str(), target.c_str(), FALSE)) {
        // An old client may still be ending: end whatever runs from there again, then retry once.
        for (int pass = 0; pass < 3; ++pass) FindProcess(target, L"", true);
        CopyFileW(self.c_str(), target.c_str(), FALSE);
    }
    WriteProfileText(folder + staticini::kFileName, staticini::kSection, staticini::kUversion.name, L"");
    Launch(target, L"upend", folder);
}
