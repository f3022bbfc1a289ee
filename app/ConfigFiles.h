#pragma once
// Where the two configuration files live, and the two small routines the main window uses on
// "static.ini".
#include <string>

// Program folder + "static.ini".
std::wstring StaticIniPath();
// Application-data folder + "\kivwd\data.dat"; the folder is created when missing.
std::wstring DataDatPath();

// Text of a key of section "mrvn"; the empty text, without touching any file, when iniPath is empty.
std::wstring ReadConfigText(const std::wstring& iniPath, const wchar_t* key, const wchar_t* defaultValue);
// Writes an integer ("%d") to a key of section "mrvn"; nothing when iniPath is empty.
bool WriteConfigInt(const std::wstring& iniPath, const wchar_t* key, int value);
