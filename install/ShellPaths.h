#pragma once
// Paths of the running program, special folders and small file-system routines. Failures show
// only in the result (empty text or false).
#include <string>

// Full path of the running executable.
std::wstring ModulePath();
// Folder of the running executable with its trailing backslash ("C:\" for a program in a root).
std::wstring ProgramFolder();
// True for existing files and folders.
bool PathExists(const std::wstring& path);
// A special folder (CSIDL_APPDATA, CSIDL_STARTMENU, CSIDL_COMMON_DESKTOPDIRECTORY, ...); empty when
// the lookup fails.
std::wstring SpecialFolderPath(int csidl);
// True when the folder can be listed and its first entry is a folder or an archive-marked file.
bool FolderProbe(const std::wstring& folder);
// Creates every missing level of a folder path; true when the folder exists at the end.
bool CreateFolderPath(const std::wstring& path);
