/*
 * Builds the paths of static.ini and data.dat and wraps profile access on section "mrvn", so that
 * an empty path, which DataDatPath returns when the application-data folder is unknown, touches no
 * file.
 */
#include "app/ConfigFiles.h"

#include <shlobj.h>

#include "app/ConfigKeys.h"
#include "app/ProfileFile.h"
#include "install/ShellPaths.h"

std::wstring StaticIniPath() {
    return ProgramFolder() + staticini::kFileName;
}

std::wstring DataDatPath() {
    std::wstring folder = SpecialFolderPath(CSIDL_APPDATA);
    // No application-data folder: the empty path makes the two routines below do nothing.
    if (folder.empty()) return {};
    folder += L"\\";
    folder += datadat::kFolder;
    folder += L"\\";
    if (!PathExists(folder)) CreateFolderPath(folder);
    return folder + datadat::kFileName;
}

std::wstring ReadConfigText(const std::wstring& iniPath, const wchar_t* key, const wchar_t* defaultValue) {
    if (iniPath.empty()) return {};
    return ReadProfileText(iniPath, staticini::kSection, key, defaultValue);
}

bool WriteConfigInt(const std::wstring& iniPath, const wchar_t* key, int value) {
    if (iniPath.empty()) return false;
    return WriteProfileInt(iniPath, staticini::kSection, key, value);
}
