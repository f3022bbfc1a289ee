#pragma once
// What emptying the cache folder does with each entry it finds, and which folders it refuses. Plain
// decisions over names and attribute bits; game/CacheCleaner carries them out.
#include <cstdint>
#include <string_view>

// The attribute bits the decisions read (the system's values).
inline constexpr uint32_t kAttributeReadOnly = 0x1;
inline constexpr uint32_t kAttributeDirectory = 0x10;
inline constexpr uint32_t kAttributeReparsePoint = 0x400;

enum class CacheEntryAction {
    Skip,                // ".", "..", and desktop.ini unless asked to delete it
    DeleteFile,
    EmptyAndRemove,      // a real folder: emptied first, then removed
    RemoveLinkFolder,    // a junction or symbolic link to a folder: only the link goes
    DeleteLinkFile,      // a symbolic link to a file: only the link goes
};
CacheEntryAction CacheEntryActionFor(std::wstring_view name, uint32_t attributes, bool deleteDesktopIni);

// A folder that must never be emptied: empty, relative, a drive root ("C:", "C:\", "C:/") or a share
// root ("\\server\share"), or one with a ".." step that could lead anywhere.
bool IsUnsafeFolderToEmpty(std::wstring_view path);
