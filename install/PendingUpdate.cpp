/*
 * Binds the update decisions of UpdateState to the program folder. PendingUpdateCheck runs them
 * through a ProgramFolderUpdateStore, which keeps Uname and Uversion in "static.ini" and launches
 * update.exe with "update". ApplyUpdate, running as that copy, ends clients started from the
 * installed path and copies itself over it. It then lets FinishAppliedUpdate clear the version and
 * start the installed copy with "upend".
 */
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

bool Launch(const std::wstring& file, const wchar_t* parameters, const std::wstring& folder) {
    HINSTANCE result = ShellExecuteW(nullptr, L"open", file.c_str(), parameters, folder.c_str(), SW_SHOW);
    // ShellExecuteW reports success with a value above 32; smaller values are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

// The hand-off state in the program folder: "static.ini" and update.exe beside the executable.
class ProgramFolderUpdateStore : public UpdateStore {
public:
    // ProgramFolder keeps its trailing backslash, so file names are appended directly; when the
    // module path cannot be read it is empty and the names stay relative.
    ProgramFolderUpdateStore() : folder_(ProgramFolder()), ini_(folder_ + staticini::kFileName) {}

    std::wstring Uname() override { return ReadKey(ini_, staticini::kSection, staticini::kUname); }
    std::wstring Uversion() override { return ReadKey(ini_, staticini::kSection, staticini::kUversion); }
    bool SetUname(const std::wstring& value) override { return Write(staticini::kUname, value); }
    bool SetUversion(const std::wstring& value) override { return Write(staticini::kUversion, value); }
    bool UpdateFileExists() override { return PathExists(UpdateFile()); }
    void DeleteUpdateFile() override { DeleteFileW(UpdateFile().c_str()); }
    bool StartUpdate() override { return Launch(UpdateFile(), L"update", folder_); }
    void StartAfterUpdate() override { Launch(folder_ + kInstalledName, L"upend", folder_); }

private:
    std::wstring UpdateFile() const { return folder_ + kUpdateFileName; }
    // A write counts only when the file holds the value afterwards.
    bool Write(const TextKey& key, const std::wstring& value) {
        return WriteProfileText(ini_, staticini::kSection, key.name, value) &&
               ReadKey(ini_, staticini::kSection, key) == value;
    }

    std::wstring folder_;
    std::wstring ini_;
};

} // namespace

int PendingUpdateCheck() {
    ProgramFolderUpdateStore store;
    return RunPendingUpdateCheck(store) ? 1 : 0;
}

void ApplyUpdate() {
    std::wstring self = ModulePath();
    std::wstring target = ProgramFolder() + kInstalledName;

    // With an empty base name only the path match applies, so every process whose full path
    // contains the target is ended, not just the first.
    FindProcess(target, L"", true);
    if (!CopyFileW(self.c_str(), target.c_str(), FALSE)) {
        // An old client may still be ending: end whatever runs from there again, then retry once.
        for (int pass = 0; pass < 3; ++pass) FindProcess(target, L"", true);
        CopyFileW(self.c_str(), target.c_str(), FALSE);
    }
    ProgramFolderUpdateStore store;
    FinishAppliedUpdate(store);
}
