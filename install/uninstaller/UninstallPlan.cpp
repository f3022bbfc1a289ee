/*
 * Turns uninstall records into an ordered list of removal steps with no duplicates, and supplies
 * the path arithmetic this rests on. NormalizePath gives the form every comparison uses; IsBelow,
 * IsSamePath and OwningFolder compare against it with A-Z case folding only. Each record kind is
 * accepted only at the places the installation writes. Steps come out grouped by kind whatever
 * order the records arrive in.
 */
#include "install/uninstaller/UninstallPlan.h"

#include <algorithm>

#include "install/LinkPaths.h"

namespace {

// Folds only A-Z; other letters, including non-ASCII ones, compare exactly as they are.
wchar_t FoldCase(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The names the installation gives its files in the install folder.
constexpr wchar_t kInstalledName[] = L"mrvnscmdone.exe";
constexpr wchar_t kSettingsName[] = L"static.ini";
constexpr wchar_t kListFolderName[] = L"unist";

// Adds a backslash only when the folder lacks one: both "C:\a\" and "C:\a" with "b" give "C:\a\b".
std::wstring Child(std::wstring_view folder, std::wstring_view name) {
    std::wstring path(folder);
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path + std::wstring(name);
}

std::wstring ClientGroup(const UninstallPlaces& places) { return Child(places.programGroup, L"Morvane"); }

// Outside the install folder only the links the installation makes, by their fixed names.
bool IsOwnLinkOutside(std::wstring_view path, const UninstallPlaces& places) {
    // IsSamePath normalizes both sides, so separators, dots and A-Z case do not keep a path from
    // matching a candidate.
    const std::wstring candidates[] = {
        Child(ClientGroup(places), kLinkName),
        Child(ClientGroup(places), kUninstallerLinkName),
        Child(places.desktop, kLinkName),
    };
    for (const std::wstring& candidate : candidates) {
        if (IsSamePath(path, candidate)) return true;
    }
    return false;
}

void AddOnce(std::vector<UninstallStep>& steps, UninstallStep step) {
    // Linear search on kind and path. Callers pass normalized paths, so different spellings of one
    // location collapse to one step.
    if (std::find(steps.begin(), steps.end(), step) == steps.end()) steps.push_back(std::move(step));
}

} // namespace

std::wstring NormalizePath(std::wstring_view path) {
    std::wstring root;
    size_t at = 0;
    // A drive root keeps only the letter and colon, and the parts are joined after it. For
    // example, "C:/a/./b/../c" becomes "C:\a\c".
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
    // at <= size lets a trailing separator yield an empty part, which is skipped. A ".." above the
    // first part makes the whole path invalid.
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
    // A bare root keeps its separator: "C:\" stays "C:\", not "C:".
    if (parts.empty()) normalized += L'\\';
    return normalized;
}

// The folder's trailing backslash is dropped so that a drive root compares as "C:". The path is
// taken as already normalized: ("C:\a\b", "C:\a") holds, while "C:\ab" and "C:\a" itself do not.
bool IsBelow(std::wstring_view path, std::wstring_view folder) {
    std::wstring base = NormalizePath(folder);
    if (base.empty()) return false;
    if (base.back() == L'\\') base.pop_back();
    return path.size() > base.size() + 1 && path[base.size()] == L'\\' &&
           EqualIgnoringCase(path.substr(0, base.size()), base);
}

std::wstring PathFromFinalPath(std::wstring_view finalPath) {
    constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
    constexpr std::wstring_view kLocal = L"\\\\?\\";
    // The UNC prefix is tested first because it also starts with the local prefix:
    // "\\?\UNC\srv\share\x" becomes "\\srv\share\x".
    if (finalPath.size() > kUnc.size() && EqualIgnoringCase(finalPath.substr(0, kUnc.size()), kUnc)) {
        return NormalizePath(L"\\\\" + std::wstring(finalPath.substr(kUnc.size())));
    }
    if (finalPath.size() > kLocal.size() && finalPath.substr(0, kLocal.size()) == kLocal) {
        std::wstring_view rest = finalPath.substr(kLocal.size());
        // Only a drive path: a volume name ("Volume{...}") has no place to compare with.
        if (rest.size() < 2 || rest[1] != L':') return {};
        return NormalizePath(rest);
    }
    return NormalizePath(finalPath);
}

bool IsSamePath(std::wstring_view a, std::wstring_view b) {
    std::wstring left = NormalizePath(a), right = NormalizePath(b);
    // An invalid path never matches, not even another invalid one, although both normalize to
    // empty.
    return !left.empty() && EqualIgnoringCase(left, right);
}

std::wstring OwningFolder(std::wstring_view path, const UninstallPlaces& places) {
    std::wstring normalized = NormalizePath(path);
    if (normalized.empty()) return {};
    if (IsBelow(normalized, places.installFolder)) return NormalizePath(places.installFolder);
    if (IsOwnLinkOutside(normalized, places)) return NormalizePath(FolderWithoutBackslash(normalized));
    return {};
}

std::vector<__UNISTINFO> InstallationRecords(const UninstallPlaces& places) {
    // The pinned-link record keeps the bare link name, which PlanUninstall maps into the install
    // folder; the registry record holds only the key name.
    return {
        {Child(places.installFolder, kInstalledName), kUnistFile},
        {kLinkName, kUnistPinnedLink},
        {Child(places.quickLaunch, kLinkName), kUnistPinnedLink},
        {Child(ClientGroup(places), kLinkName), kUnistFile},
        {Child(places.desktop, kLinkName), kUnistFile},
        {Child(ClientGroup(places), kUninstallerLinkName), kUnistFile},
        {kUninstallKeyName, kUnistRegistryKey},
        {Child(places.installFolder, kSettingsName), kUnistFile},
        {Child(places.installFolder, kListFolderName), kUnistFolder},
    };
}

std::vector<__UNISTINFO> ClientFileRecords(const UninstallPlaces& places) {
    std::vector<__UNISTINFO> records;
    for (const wchar_t* name : {L"ZARera_qv.dll", L"RIRizerer.dll", L"libcurl.dll", L"log4cplus.dll", L"main.zip",
                                L"update.exe"}) {
        records.push_back({Child(places.installFolder, name), kUnistFile});
    }
    return records;
}

std::vector<UninstallStep> PlanUninstall(const std::vector<__UNISTINFO>& records, const UninstallPlaces& places) {
    // Three lists keep files, folders and keys apart; within each list the first occurrence wins.
    std::vector<UninstallStep> files, folders, keys;
    for (const __UNISTINFO& record : records) {
        switch (record.Type) {
        case kUnistFile: {
            // A relative or escaping name normalizes to empty and is dropped.
            std::wstring path = NormalizePath(record.Name);
            if (path.empty()) break;
            if (IsBelow(path, places.installFolder) || IsOwnLinkOutside(path, places)) {
                AddOnce(files, {UninstallStepKind::DeleteFile, path});
            }
            break;
        }
        case kUnistPinnedLink: {
            // The taskbar link by its bare name in the install folder, or the quick-launch link.
            if (record.Name == kLinkName) {
                std::wstring path = NormalizePath(Child(places.installFolder, kLinkName));
                if (!path.empty()) AddOnce(files, {UninstallStepKind::UnpinAndDeleteLink, path});
                break;
            }
            std::wstring path = NormalizePath(record.Name);
            // Any other pinned-link record must be the quick-launch link itself, which is deleted
            // as a plain file without unpinning.
            if (!path.empty() && IsSamePath(path, Child(places.quickLaunch, kLinkName))) {
                AddOnce(files, {UninstallStepKind::DeleteFile, path});
            }
            break;
        }
        case kUnistFolder: {
            std::wstring path = NormalizePath(record.Name);
            // Only strictly below the install folder: a record naming the install folder itself
            // never becomes a step.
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
    // The client's group, then the platform's group around it, each only once it is empty.
    for (const std::wstring& group : {ClientGroup(places), places.programGroup}) {
        std::wstring path = NormalizePath(group);
        if (!path.empty()) steps.push_back({UninstallStepKind::RemoveEmptyFolder, path});
    }
    steps.insert(steps.end(), keys.begin(), keys.end());
    return steps;
}
