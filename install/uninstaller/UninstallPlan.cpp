#include "install/uninstaller/UninstallPlan.h"

#include <algorithm>

namespace {

wchar_t FoldCase(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsLink(std::wstring_view path) {
    return path.size() > 4 && EqualIgnoringCase(path.substr(path.size() - 4), L".lnk");
}

// Directly inside folder, not in a subfolder of it.
bool IsDirectlyIn(std::wstring_view path, std::wstring_view folder) {
    if (!IsBelow(path, folder)) return false;
    std::wstring base = NormalizePath(folder);
    return path.find(L'\\', base.size() + 1) == std::wstring_view::npos;
}

void AddOnce(std::vector<UninstallStep>& steps, UninstallStep step) {
    if (std::find(steps.begin(), steps.end(), step) == steps.end()) steps.push_back(std::move(step));
}

} // namespace

std::wstring NormalizePath(std::wstring_view path) {
    std::wstring root;
    size_t at = 0;
    if (path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
        path[1] == L':' && IsSeparator(path[2])) {
        root = std::wstring(path.substr(0, 2));
        at = 3;
    } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        root = L"\\";
        at = 2;
    } else {
        return {};
    }
    std::vector<std::wstring_view> parts;
    while (at <= path.size()) {
        size_t end = at;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        std::wstring_view part = path.substr(at, end - at);
        if (part == L"..") {
            if (parts.empty()) return {};
            parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    // A UNC path needs its server and share.
    if (root == L"\\" && parts.size() < 2) return {};
    std::wstring normalized = root;
    for (std::wstring_view part : parts) {
        normalized += L'\\';
        normalized += part;
    }
    if (parts.empty()) normalized += L'\\';
    return normalized;
}

bool IsBelow(std::wstring_view path, std::wstring_view folder) {
    std::wstring base = NormalizePath(folder);
    if (base.empty()) return false;
    if (base.back() == L'\\') base.pop_back();
    return path.size() > base.size() + 1 && path[base.size()] == L'\\' &&
           EqualIgnoringCase(path.substr(0, base.size()), base);
}

std::vector<UninstallStep> PlanUninstall(const std::vector<__UNISTINFO>& records, const UninstallPlaces& places) {
    std::vector<UninstallStep> files, folders, keys;
    for (const __UNISTINFO& record : records) {
        switch (record.Type) {
        case kUnistFile: {
            std::wstring path = NormalizePath(record.Name);
            if (path.empty()) break;
            bool ours = IsBelow(path, places.installFolder) || IsBelow(path, places.programGroup) ||
                        (IsLink(path) && (IsDirectlyIn(path, places.desktop) || IsDirectlyIn(path, places.quickLaunch)));
            if (ours) AddOnce(files, {UninstallStepKind::DeleteFile, path});
            break;
        }
        case kUnistPinnedLink: {
            bool bare = !record.Name.empty() && record.Name.find_first_of(L"\\/:") == std::wstring::npos &&
                        record.Name != L"..";
            if (bare) {
                std::wstring path = NormalizePath(places.installFolder + L"\\" + record.Name);
                if (!path.empty() && IsLink(path) && IsDirectlyIn(path, places.installFolder)) {
                    AddOnce(files, {UninstallStepKind::UnpinAndDeleteLink, path});
                }
                break;
            }
            std::wstring path = NormalizePath(record.Name);
            if (!path.empty() && IsLink(path) && IsDirectlyIn(path, places.quickLaunch)) {
                AddOnce(files, {UninstallStepKind::DeleteFile, path});
            }
            break;
        }
        case kUnistFolder: {
            std::wstring path = NormalizePath(record.Name);
            if (!path.empty() && IsBelow(path, places.installFolder)) AddOnce(folders, {UninstallStepKind::DeleteFolder, path});
            break;
        }
        case kUnistRegistryKey:
            // Only the client's own entry: another program's key is never ours to delete.
            if (record.Name == kUninstallKeyName) AddOnce(keys, {UninstallStepKind::DeleteUninstallKey, record.Name});
            break;
        default:
            break;
        }
    }
    std::vector<UninstallStep> steps = std::move(files);
    steps.insert(steps.end(), folders.begin(), folders.end());
    steps.insert(steps.end(), keys.begin(), keys.end());
    return steps;
}
