#pragma once
// Path and text rules of the shell routines, as plain functions.
#include <string>
#include <string_view>
#include <vector>

// The folder of a path, with its trailing backslash: everything up to and including the last "\".
// Empty when there is no backslash.
std::wstring FolderOfPath(std::wstring_view path);

// The path with a "\" at the end.
std::wstring WithTrailingBackslash(std::wstring_view path);

// Every prefix of path + "\" that ends at a backslash, shortest first, each without the backslash:
// "C:\a\b" gives "C:", "C:\a", "C:\a\b". Empty parts ("\\" runs) give no prefix of their own.
std::vector<std::wstring> FolderPrefixes(std::wstring_view path);

// True when every character is '0'..'9'; true for the empty text.
bool IsAllDigits(std::wstring_view text);
