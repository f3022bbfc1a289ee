#pragma once
// Extraction of a zip file on disk into a folder, keeping relative paths, attributes and times.
// One archive can be open at a time in the process; every operation returns a result code of
// ZipReader.h and leaves it as the last result.
#include <windows.h>

#include <cstdint>
#include <string>

#include "net/ZipReader.h"

struct ZipArchiveRecord;
using ZipHandle = ZipArchiveRecord*;

struct ZipEntryDescription {
    int index = 0;          // for index -1: the number of entries
    std::wstring name;      // sanitised relative path, at most 260 characters
    DWORD attributes = 0;   // FILE_ATTRIBUTE_READONLY, _HIDDEN, _SYSTEM, _DIRECTORY, _ARCHIVE
    FILETIME accessTime{};  // UTC
    FILETIME creationTime{};
    FILETIME modificationTime{};
    int compressedSize = 0;
    int uncompressedSize = 0;
};

// Null on failure; LastZipResult tells why.
ZipHandle OpenArchive(const std::wstring& path);
// A "\" is appended when the folder does not end in "\" or "/".
uint32_t SetExtractFolder(ZipHandle archive, const std::wstring& folder);
uint32_t DescribeEntry(ZipHandle archive, int index, ZipEntryDescription& description);
// Extracts the entry to name: a relative name is taken under the extract folder and must stay
// inside it, with every component one that Windows takes as written (IsPlainRelativeName); an
// absolute one is used as it is. An entry that can be refused from its headers (encrypted,
// inconsistent) is refused before anything is made; a file whose data fails half-way is deleted,
// with the folders made for it. An existing file is replaced even when it is read-only, hidden
// or system.
uint32_t ExtractEntry(ZipHandle archive, int index, const std::wstring& name);
uint32_t CloseArchive(ZipHandle archive);
uint32_t LastZipResult();

// Extracts every entry into the folder (made with its parents when missing). True when the
// archive was opened and walked; single entries that fail are skipped.
bool ExtractArchive(const std::wstring& folder, const std::wstring& archivePath);
