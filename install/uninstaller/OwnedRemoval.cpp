#include "install/uninstaller/OwnedRemoval.h"

#include <windows.h>

#include <vector>

#include "framework/Handles.h"
#include "install/LinkPaths.h"
#include "install/uninstaller/UninstallPlan.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring FinalLocation(HANDLE handle) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return {};
        if (length < buffer.size()) return PathFromFinalPath(std::wstring_view(buffer.data(), length));
        buffer.resize(length + 1);
    }
    return {};
}

bool IsMissing(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The item itself: a link is opened as the link, not as its target.
ScopedFile OpenItem(const std::wstring& path) {
    return ScopedFile(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE,
                                  kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::wstring LeafOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The opened item lies where its path says: in its parent's real folder under its own name, and
// that folder is the owned folder or below it.
bool LiesWhereNamed(HANDLE item, const std::wstring& path, const std::wstring& ownedFolder) {
    std::wstring real = FinalLocation(item);
    std::wstring parent = RealFolderLocation(FolderWithoutBackslash(path));
    if (real.empty() || parent.empty() || ownedFolder.empty()) return false;
    if (!IsSamePath(real, parent + L"\\" + LeafOf(path))) return false;
    return IsSamePath(parent, ownedFolder) || IsBelow(parent, ownedFolder);
}

bool MarkForDeletion(HANDLE item, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        // A read-only item cannot be marked for deletion; times left zero stay as they are.
        FILE_BASIC_INFO basic = {};
        DWORD kept = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY |
                                                      FILE_ATTRIBUTE_REPARSE_POINT);
        basic.FileAttributes = kept ? kept : FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(item, FileBasicInfo, &basic, sizeof(basic));
    }
    // Deleting through the handle that was checked: nothing can be swapped in between.
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return SetFileInformationByHandle(item, FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
}

RemovalResult Worse(RemovalResult a, RemovalResult b) {
    auto rank = [](RemovalResult r) {
        switch (r) {
        case RemovalResult::Failed: return 3;
        case RemovalResult::Refused: return 2;
        case RemovalResult::Removed: return 1;
        default: return 0;
        }
    };
    return rank(a) >= rank(b) ? a : b;
}

RemovalResult RemoveContents(const std::wstring& folder, const std::wstring& ownedFolder) {
    RemovalResult worst = RemovalResult::Absent;
    WIN32_FIND_DATAW entry;
    ScopedFind search(FindFirstFileW((folder + L"\\*").c_str(), &entry));
    if (!search) return worst;
    do {
        std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        worst = Worse(worst, RemoveOwnedItem(folder + L"\\" + name, ownedFolder));
    } while (FindNextFileW(search.Get(), &entry));
    return worst;
}

RemovalResult Remove(const std::wstring& path, const std::wstring& ownedFolder, bool withContents) {
    if (IsMissing(path)) return RemovalResult::Absent;
    ScopedFile item = OpenItem(path);
    if (!item) return IsMissing(path) ? RemovalResult::Absent : RemovalResult::Failed;
    if (!LiesWhereNamed(item.Get(), path, ownedFolder)) return RemovalResult::Refused;

    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(item.Get(), &info)) return RemovalResult::Failed;
    bool realFolder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                      !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    RemovalResult contents = RemovalResult::Absent;
    if (realFolder && withContents) {
        // The folder is opened again once emptied, and checked again.
        item.Reset();
        contents = RemoveContents(path, ownedFolder);
        item = OpenItem(path);
        if (!item) return Worse(contents, RemovalResult::Failed);
        if (!LiesWhereNamed(item.Get(), path, ownedFolder)) return RemovalResult::Refused;
    }
    if (MarkForDeletion(item.Get(), info.dwFileAttributes)) return Worse(contents, RemovalResult::Removed);
    // Where a folder cannot be marked through its handle, a real folder (checked above) goes by
    // name: removing an empty folder reaches nothing else.
    item.Reset();
    if (realFolder && RemoveDirectoryW(path.c_str())) return Worse(contents, RemovalResult::Removed);
    // A folder that still holds what was refused stays for that reason.
    return contents == RemovalResult::Refused || contents == RemovalResult::Failed ? contents : RemovalResult::Failed;
}

} // namespace

std::wstring RealFolderLocation(const std::wstring& folder) {
    ScopedFile handle(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle ? FinalLocation(handle.Get()) : std::wstring();
}

bool IsOwnedItem(const std::wstring& path, const std::wstring& ownedFolder) {
    ScopedFile item = OpenItem(path);
    return item && LiesWhereNamed(item.Get(), path, ownedFolder);
}

RemovalResult RemoveOwnedItem(const std::wstring& path, const std::wstring& ownedFolder) {
    return Remove(path, ownedFolder, true);
}

RemovalResult RemoveOwnedEmptyFolder(const std::wstring& path, const std::wstring& ownedFolder) {
    return Remove(path, ownedFolder, false);
}
