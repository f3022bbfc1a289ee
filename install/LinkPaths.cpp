/*
 * Builds the program group, quick-launch and link paths by plain concatenation, without checking
 * that any folder exists.
 */
#include "install/LinkPaths.h"

// An empty start menu gives a text that starts with a backslash.
std::wstring ProgramGroupParent(std::wstring_view startMenu) {
    return std::wstring(startMenu) + L"\\程序\\Morvane游戏";
}

std::wstring ProgramGroupFolder(std::wstring_view startMenu) {
    return ProgramGroupParent(startMenu) + L"\\Morvane";
}

std::wstring ProgramGroupLinkPath(std::wstring_view startMenu, std::wstring_view linkName) {
    return ProgramGroupFolder(startMenu) + L"\\" + std::wstring(linkName);
}

std::wstring QuickLaunchFolder(std::wstring_view appData) {
    return std::wstring(appData) + L"\\Microsoft\\Internet Explorer\\Quick Launch";
}

// Unlike FolderOfPath this drops the backslash: "C:\x.exe" gives "C:", not "C:\".
std::wstring FolderWithoutBackslash(std::wstring_view path) {
    size_t slash = path.rfind(L'\\');
    return slash == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, slash));
}
