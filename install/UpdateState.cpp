/*
 * Decides, from Uname, Uversion and the presence of update.exe, what a start does with a pending
 * update, then carries it out through UpdateStore, so the rule itself reads no files. In a full
 * cycle, Uname "update.exe" with Uversion set and the file present launches the update after
 * clearing Uversion. The next start finds the file with an empty version and deletes it along with
 * Uname.
 */
#include "install/UpdateState.h"

namespace {

constexpr std::wstring_view kUpdateFileName = L"update.exe";

// Only ASCII A to Z are folded, so "UPDATE.EXE" matches.
wchar_t FoldCase(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

void DropUpdate(UpdateStore& store) {
    store.DeleteUpdateFile();
    store.SetUname(L"");
    store.SetUversion(L"");
}

} // namespace

bool IsUpdateFileName(std::wstring_view uname) {
    if (uname.size() != kUpdateFileName.size()) return false;
    for (size_t i = 0; i < uname.size(); ++i) {
        if (FoldCase(uname[i]) != kUpdateFileName[i]) return false;
    }
    return true;
}

PendingUpdateAction DecidePendingUpdate(std::wstring_view uname, std::wstring_view uversion, bool updateFileExists) {
    // Any other non-empty name, such as "foo.exe", is dropped whether or not the file exists.
    if (!uname.empty() && !IsUpdateFileName(uname)) return PendingUpdateAction::DropDamagedRecord;
    if (!uname.empty() && updateFileExists) {
        return uversion.empty() ? PendingUpdateAction::DeleteAppliedUpdate : PendingUpdateAction::LaunchUpdate;
    }
    if (uname.empty() && updateFileExists) return PendingUpdateAction::DeleteStaleUpdateFile;
    return PendingUpdateAction::None;
}

bool RunPendingUpdateCheck(UpdateStore& store) {
    switch (DecidePendingUpdate(store.Uname(), store.Uversion(), store.UpdateFileExists())) {
    case PendingUpdateAction::LaunchUpdate:
        // Without a cleared version every later start would run the update again.
        if (!store.SetUversion(L"") || !store.StartUpdate()) {
            // On failure the file and both keys are cleared, so the next start finds nothing to
            // do.
            DropUpdate(store);
            return false;
        }
        return true;
    case PendingUpdateAction::DeleteAppliedUpdate:
        store.DeleteUpdateFile();
        store.SetUname(L"");
        return false;
    case PendingUpdateAction::DeleteStaleUpdateFile:
        store.DeleteUpdateFile();
        return false;
    case PendingUpdateAction::DropDamagedRecord:
        store.SetUname(L"");
        store.SetUversion(L"");
        if (store.UpdateFileExists()) store.DeleteUpdateFile();
        return false;
    case PendingUpdateAction::None:
        break;
    }
    return false;
}

void FinishAppliedUpdate(UpdateStore& store) {
    store.SetUversion(L"");
    store.StartAfterUpdate();
}
