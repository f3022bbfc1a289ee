#include "install/UpdateState.h"

PendingUpdateAction DecidePendingUpdate(std::wstring_view uname, std::wstring_view uversion,
                                        bool candidateExists, bool updateFileExists) {
    if (!uname.empty() && candidateExists && !uversion.empty()) return PendingUpdateAction::LaunchUpdate;
    if (!uname.empty() && uversion.empty() && candidateExists) return PendingUpdateAction::DeleteAppliedUpdate;
    if (updateFileExists) return PendingUpdateAction::DeleteStaleUpdateFile;
    return PendingUpdateAction::None;
}

bool IsBareFileName(std::wstring_view name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    return name.find_first_of(L"\\/:") == std::wstring_view::npos;
}
