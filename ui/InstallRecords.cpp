#include "ui/InstallRecords.h"

#include <climits>

#include "app/ConfigKeys.h"

std::wstring InstallKeyName(int index) {
    return L"install" + std::to_wstring(index);
}

void RecordInstall(IAccountStore& store, const std::wstring& key) {
    int count = store.ReadInt(datadat::kNumber.name, datadat::kNumber.readDefault);
    if (count < 0) count = 0;
    if (count == INT_MAX) return;
    // The count first: a second process reading at the same time never sees an id past the count.
    store.WriteText(datadat::kNumber.name, std::to_wstring(count + 1));
    store.WriteText(InstallKeyName(count + 1), key);
}

bool IsInstallRecorded(IAccountStore& store, const std::wstring& key) {
    int count = store.ReadInt(datadat::kNumber.name, datadat::kNumber.readDefault);
    for (int i = 1; i <= count; ++i) {
        if (store.ReadText(InstallKeyName(i)) == key) return true;
    }
    return false;
}

void MarkRegistered(IAccountStore& store) {
    store.WriteText(datadat::kRegistered.name, L"1");
}
