#include "install/uninstaller/SelfRemoval.h"

#include <vector>

bool IsPlainCommandName(std::wstring_view name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    for (wchar_t c : name) {
        // Inside quotes only "%" (and "!" when delayed expansion is on) is still interpreted.
        if (c < 0x20 || c == L'%' || c == L'!' || c == L'"' || c == L'\\' || c == L'/' || c == L':') return false;
    }
    return true;
}

SelfRemovalCommand SelfRemovalFor(std::wstring_view uninstallerPath) {
    // The path's components: ... grandparent \ parent \ folder \ uninstaller.
    std::vector<std::wstring_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= uninstallerPath.size(); ++i) {
        if (i == uninstallerPath.size() || uninstallerPath[i] == L'\\') {
            parts.push_back(uninstallerPath.substr(start, i - start));
            start = i + 1;
        }
    }
    auto folderOf = [&](size_t count) {
        std::wstring folder;
        for (size_t i = 0; i < count; ++i) folder += std::wstring(parts[i]) + L"\\";
        return folder;
    };
    const std::wstring wait = L"/d /q /c ping -n 3 127.0.0.1 >nul";
    size_t n = parts.size();
    if (n < 2 || parts[0].empty() || !IsPlainCommandName(parts[n - 1])) return {};
    std::wstring self(parts[n - 1]);
    // A folder name that is not plain: only the uninstaller goes, from inside its folder.
    if (n < 3 || !IsPlainCommandName(parts[n - 2])) return {wait + L" & del /f /q \"" + self + L"\"", folderOf(n - 1)};
    std::wstring folder(parts[n - 2]);
    if (n >= 4 && parts[n - 3] == L"ruvexal") {
        return {wait + L" & del /f /q \"ruvexal\\" + folder + L"\\" + self + L"\" & rmdir \"ruvexal\\" + folder +
                    L"\" & rmdir \"ruvexal\"",
                folderOf(n - 3)};
    }
    return {wait + L" & del /f /q \"" + folder + L"\\" + self + L"\" & rmdir \"" + folder + L"\"", folderOf(n - 2)};
}
