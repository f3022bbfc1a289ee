#pragma once
// Where the program's links live, as texts built from the special folders.
#include <string>
#include <string_view>

constexpr wchar_t kLinkName[] = L"Morvane.lnk";
constexpr wchar_t kUninstallerLinkName[] = L"卸载Morvane.lnk";
constexpr wchar_t kRepairLinkStem[] = L"kivMorvane";

// Start menu + "\程序\Morvane游戏" and, below it, "Morvane".
std::wstring ProgramGroupParent(std::wstring_view startMenu);
std::wstring ProgramGroupFolder(std::wstring_view startMenu);
// A link inside the program group.
std::wstring ProgramGroupLinkPath(std::wstring_view startMenu, std::wstring_view linkName);
// Application data + "\Microsoft\Internet Explorer\Quick Launch".
std::wstring QuickLaunchFolder(std::wstring_view appData);
// The text before the last backslash ("C:\a\b.exe" -> "C:\a"); empty without one.
std::wstring FolderWithoutBackslash(std::wstring_view path);
