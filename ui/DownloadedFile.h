#pragma once
// Saving a downloaded body so that the final name only ever names a whole file.
#include <cstddef>
#include <string>

// Writes the bytes to a new temporary file in the folder and renames it to the file name,
// replacing an older file of that name. On any failure the temporary file is removed and the
// final name is left as it was. False when nothing was saved (also for an empty body).
bool SaveDownloadedFile(const std::wstring& folder, const std::wstring& fileName, const void* bytes, size_t size);
