/*
 * Saves a downloaded body by writing it to a temporary file in the target folder and renaming that
 * file over the final name. Anyone who opens the final name finds either the old file or the whole
 * new one.
 */
#include "ui/DownloadedFile.h"

#include <windows.h>

#include "framework/Handles.h"

namespace {

bool WriteAll(HANDLE file, const char* bytes, size_t size) {
    while (size > 0) {
        // At most 1 MiB goes to each WriteFile call, so a size_t body above DWORD range is never
        // truncated; 2.5 MiB is written as 1, 1 and 0.5 MiB.
        DWORD piece = size > (1u << 20) ? (1u << 20) : static_cast<DWORD>(size);
        DWORD written = 0;
        // A call that reports success but writes nothing would loop forever, so it counts as a
        // failure.
        if (!WriteFile(file, bytes, piece, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

} // namespace

bool SaveDownloadedFile(const std::wstring& folder, const std::wstring& fileName, const void* bytes, size_t size) {
    if (folder.empty() || fileName.empty() || !bytes || size == 0) return false;
    // The temporary file lies in the same folder, so the rename never copies across volumes.
    wchar_t temporary[MAX_PATH] = {};
    if (!GetTempFileNameW(folder.c_str(), L"dl", 0, temporary)) return false;
    bool written = false;
    {
        ScopedFile file(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        written = file && WriteAll(file.Get(), static_cast<const char*>(bytes), size);
    }
    const std::wstring target = folder + fileName;
    if (!written || !MoveFileExW(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary);
        return false;
    }
    return true;
}
