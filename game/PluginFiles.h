#pragma once
// The customer-service plug-in on disk: its four files are written into the program folder from
// the client's PLUGIN resource whenever one of them is missing.
#include <windows.h>

#include <string>

inline constexpr const wchar_t* kPluginFiles[] = {L"ZARera_qv.dll", L"RIRizerer.dll", L"libcurl.dll", L"log4cplus.dll"};
inline constexpr wchar_t kPluginLibrary[] = L"ZARera_qv.dll";
inline constexpr wchar_t kPluginArchiveName[] = L"main.zip";
inline constexpr WORD kPluginResourceId = 159;

// True when every plug-in file exists in the folder (which ends with a backslash).
bool PluginFilesPresent(const std::wstring& programFolder);

// When a plug-in file is missing: writes the resource PLUGIN/159 of module (the executable when
// null) to a new temporary "main.zip" in the folder, extracts every entry into the folder and
// deletes the archive. A "main.zip" left from an earlier run is replaced; one that cannot be
// replaced makes way for an archive of another name. True when all four files are there after.
bool EnsurePluginFiles(const std::wstring& programFolder, HMODULE module = nullptr);
