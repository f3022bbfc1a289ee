#pragma once
// Removal that never reaches through a link. An item is removed only when its real location (the
// final path of a handle opened on the item itself, not on what it points to) is where its path
// says, inside a folder the uninstaller owns. A symbolic link or junction loses only itself; where
// the system cannot open the link itself (Wine resolves file symbolic links), the real location
// differs from the path and the item is left alone.
#include <string>

enum class RemovalResult {
    Removed,
    Absent,  // nothing at the path
    Refused, // its real location lies elsewhere
    Failed,  // could not be opened or deleted
};

// The folder's real location, following links; empty when it cannot be opened.
std::wstring RealFolderLocation(const std::wstring& folder);

// True when the item at path really lies at path, in or below ownedFolder (a real location).
bool IsOwnedItem(const std::wstring& path, const std::wstring& ownedFolder);

// Removes a file, a link or a folder with everything really inside it.
RemovalResult RemoveOwnedItem(const std::wstring& path, const std::wstring& ownedFolder);

// Removes a folder only when it is empty; a link at the path loses only itself.
RemovalResult RemoveOwnedEmptyFolder(const std::wstring& path, const std::wstring& ownedFolder);
