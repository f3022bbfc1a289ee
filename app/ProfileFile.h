#pragma once
// Reads and writes of Windows profile (INI) files. No cache: each read goes to the file and each
// write reaches it at once, because several processes of the client share the files.
#include <string>

#include "app/ConfigKeys.h"

std::wstring ReadProfileText(const std::wstring& path, const wchar_t* section, const wchar_t* key,
                             const wchar_t* defaultValue, unsigned capacity = staticini::kTextCapacity);
int ReadProfileInt(const std::wstring& path, const wchar_t* section, const wchar_t* key, int defaultValue);
bool WriteProfileText(const std::wstring& path, const wchar_t* section, const wchar_t* key,
                      const std::wstring& value);
// Decimal, as "%d".
bool WriteProfileInt(const std::wstring& path, const wchar_t* section, const wchar_t* key, int value);

// The keys of the tables, with their read defaults.
std::wstring ReadKey(const std::wstring& path, const wchar_t* section, const TextKey& key,
                     unsigned capacity = staticini::kTextCapacity);
int ReadKey(const std::wstring& path, const wchar_t* section, const IntKey& key);
