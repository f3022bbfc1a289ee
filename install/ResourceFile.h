#pragma once
#include <string>

// Writes one of the program's own resources to a new file (replacing an existing one). 1 on
// success; 0 when the resource is missing or the file cannot be created or fully written (a
// partial file is removed).
int WriteResourceToFile(const wchar_t* type, int id, const std::wstring& path);

// The uninstaller carried as resource "unists" 136.
int WriteUninstallerFile(const std::wstring& path);
// The customer-service plug-in archive carried as resource "PLUGIN" 159.
int WritePluginArchiveFile(const std::wstring& path);
