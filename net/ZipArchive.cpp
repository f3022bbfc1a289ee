#include "net/ZipArchive.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/Handles.h"
#include "install/PathText.h"
#include "install/ShellPaths.h"
#include "net/ZipEntryName.h"

namespace {

constexpr int kKindReading = 1;

std::atomic<bool> g_readerOpen{false};
std::atomic<uint32_t> g_lastResult{kZipOk};

uint32_t Finish(uint32_t result) {
    g_lastResult = result;
    return result;
}

// The archive file, read through two cached windows: one follows the central directory, the other
// the local headers and data. Under Wine every ReadFile costs tens of microseconds, and an archive of
// many small files would otherwise pay several for each entry.
class CFileSource : public IZipByteSource {
public:
    explicit CFileSource(ScopedFile file) : file_(std::move(file)) {
        LARGE_INTEGER size{};
        if (GetFileSizeEx(file_.Get(), &size)) size_ = static_cast<uint64_t>(size.QuadPart);
    }
    uint64_t Size() override { return size_; }
    size_t ReadAt(uint64_t offset, void* buffer, size_t length) override {
        if (length > kWindowSize / 2) return ReadFromFile(offset, buffer, length);
        for (Window& window : windows_) {
            if (window.Holds(offset, length)) return window.Copy(offset, buffer, length, ++clock_);
        }
        // Refill the window used least recently, starting at the offset asked for.
        Window& oldest = windows_[0].lastUse <= windows_[1].lastUse ? windows_[0] : windows_[1];
        oldest.bytes.resize(kWindowSize);
        oldest.start = offset;
        oldest.bytes.resize(ReadFromFile(offset, oldest.bytes.data(), kWindowSize));
        return oldest.Copy(offset, buffer, std::min(length, oldest.bytes.size()), ++clock_);
    }

private:
    static constexpr size_t kWindowSize = 65536;

    struct Window {
        uint64_t start = 0;
        std::vector<char> bytes;
        uint64_t lastUse = 0;
        bool Holds(uint64_t offset, size_t length) const {
            return !bytes.empty() && offset >= start && offset + length <= start + bytes.size();
        }
        size_t Copy(uint64_t offset, void* buffer, size_t length, uint64_t now) {
            lastUse = now;
            if (length) memcpy(buffer, bytes.data() + (offset - start), length);
            return length;
        }
    };

    size_t ReadFromFile(uint64_t offset, void* buffer, size_t length) {
        size_t done = 0;
        while (done < length) {
            // The offset travels in the OVERLAPPED record: no separate seek to fail.
            OVERLAPPED at{};
            uint64_t position = offset + done;
            at.Offset = static_cast<DWORD>(position);
            at.OffsetHigh = static_cast<DWORD>(position >> 32);
            DWORD got = 0;
            if (!ReadFile(file_.Get(), static_cast<char*>(buffer) + done, static_cast<DWORD>(length - done), &got, &at) ||
                got == 0)
                break;
            done += got;
        }
        return done;
    }

    ScopedFile file_;
    uint64_t size_ = 0;
    Window windows_[2];
    uint64_t clock_ = 0;
};

class CFileSink : public IZipSink {
public:
    explicit CFileSink(HANDLE file) : file_(file) {}
    bool Write(const void* data, size_t length) override {
        DWORD written = 0;
        return WriteFile(file_, data, static_cast<DWORD>(length), &written, nullptr) && written == length;
    }

private:
    HANDLE file_;
};

// The daylight-saving rule in force on the date converted, not today's offset (which
// LocalFileTimeToFileTime would apply): a summer time read in winter is otherwise an hour off.
uint64_t LocalToUtc(uint64_t localTime) {
    FILETIME local{static_cast<DWORD>(localTime), static_cast<DWORD>(localTime >> 32)};
    SYSTEMTIME localParts{}, utcParts{};
    FILETIME utc{};
    if (!FileTimeToSystemTime(&local, &localParts) ||
        !TzSpecificLocalTimeToSystemTime(nullptr, &localParts, &utcParts) || !SystemTimeToFileTime(&utcParts, &utc))
        return localTime;
    return static_cast<uint64_t>(utc.dwHighDateTime) << 32 | utc.dwLowDateTime;
}

FILETIME ToFileTime(uint64_t ticks) { return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}; }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAbsolute(const std::wstring& path) {
    return (!path.empty() && IsSeparator(path[0])) || (path.size() >= 2 && path[1] == L':');
}

std::wstring FullPath(const std::wstring& path) {
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (size == 0 || size >= full.size()) return {};
    full.resize(size);
    return full;
}

// True when full (already normalised) is the folder itself or lies below it.
bool LiesInside(const std::wstring& full, const std::wstring& folder) {
    std::wstring base = WithTrailingBackslash(FullPath(folder));
    if (base.size() < 2 || full.empty()) return false;
    std::wstring withSlash = WithTrailingBackslash(full);
    if (withSlash.size() < base.size()) return false;
    return CompareStringOrdinal(withSlash.c_str(), static_cast<int>(base.size()), base.c_str(),
                                static_cast<int>(base.size()), TRUE) == CSTR_EQUAL;
}

std::wstring BackslashesOnly(std::wstring path) {
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

// The full path of a relative name under the folder, or empty when Windows would not open it
// there. GetFullPathNameW strips trailing dots and spaces only after it has resolved "." and
// "..", so "...\f" comes out as "..\f" and climbs at the next normalisation (CreateFileW's own):
// a name with any component Windows alters is refused, and the path checked must be one that
// normalising again leaves as it is, so that the checked path is the one opened.
std::wstring ConfinedPath(const std::wstring& folder, const std::wstring& name) {
    if (!IsPlainRelativeName(std::u16string(name.begin(), name.end()))) return {};
    std::wstring base = FullPath(folder);
    if (base.empty()) return {};
    std::wstring path = FullPath(WithTrailingBackslash(base) + BackslashesOnly(name));
    if (path.empty() || FullPath(path) != path || !LiesInside(path, base)) return {};
    return path;
}

// Creates every missing level of a folder and adds those it made to made, shallowest first.
bool MakeFolder(const std::wstring& folder, std::vector<std::wstring>& made) {
    std::vector<std::wstring> levels = FolderPrefixes(folder);
    if (levels.empty()) return false;
    for (const std::wstring& level : levels)
        if (CreateDirectoryW(level.c_str(), nullptr)) made.push_back(level);
    DWORD attributes = GetFileAttributesW(levels.back().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Removes the folders an entry made, deepest first; one that holds something stays.
void RemoveFolders(const std::vector<std::wstring>& made) {
    for (auto level = made.rbegin(); level != made.rend(); ++level) RemoveDirectoryW(level->c_str());
}

constexpr DWORD kProtectingAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// CREATE_ALWAYS refuses to replace a read-only file, and a hidden or system one unless the new
// file asks for the same: an earlier copy with those attributes could never be repaired. Returns
// the attributes the file had, to put back if it is not replaced after all; 0 when none were cleared.
DWORD ClearProtectingAttributes(const std::wstring& file) {
    DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !(attributes & kProtectingAttributes))
        return 0;
    DWORD cleared = attributes & ~kProtectingAttributes;
    if (!SetFileAttributesW(file.c_str(), cleared ? cleared : FILE_ATTRIBUTE_NORMAL)) return 0;
    return attributes;
}

} // namespace

struct ZipArchiveRecord {
    explicit ZipArchiveRecord(ScopedFile file) : source(std::move(file)), reader(source, LocalToUtc) {}
    int kind = kKindReading;
    CFileSource source;
    CZipReader reader;
    std::wstring baseFolder;
    std::wstring existingFolder; // the folder of the last file written
};

namespace {

uint32_t CheckHandle(ZipHandle archive) {
    if (!archive) return kZipBadArguments;
    if (archive->kind != kKindReading) return kZipNotForReading;
    return kZipOk;
}

} // namespace

ZipHandle OpenArchive(const std::wstring& path) {
    if (g_readerOpen.exchange(true)) {
        Finish(kZipInUse);
        return nullptr;
    }
    ScopedFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        g_readerOpen = false;
        Finish(kZipCannotOpen);
        return nullptr;
    }
    auto record = std::make_unique<ZipArchiveRecord>(std::move(file));
    wchar_t current[MAX_PATH];
    DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    record->baseFolder = length > 0 && length < MAX_PATH ? WithTrailingBackslash(current) : L"";
    if (uint32_t result = record->reader.Open()) {
        g_readerOpen = false;
        Finish(result);
        return nullptr;
    }
    Finish(kZipOk);
    return record.release();
}

uint32_t SetExtractFolder(ZipHandle archive, const std::wstring& folder) {
    if (uint32_t result = CheckHandle(archive)) return Finish(result);
    archive->baseFolder = folder;
    archive->existingFolder.clear();
    if (folder.empty() || !IsSeparator(folder.back())) archive->baseFolder += L'\\';
    return Finish(kZipOk);
}

uint32_t DescribeEntry(ZipHandle archive, int index, ZipEntryDescription& description) {
    if (uint32_t result = CheckHandle(archive)) return Finish(result);
    ZipEntryInfo info;
    if (uint32_t result = archive->reader.DescribeEntry(index, info)) return Finish(result);
    description.index = info.index;
    description.name.assign(info.name.begin(), info.name.end());
    description.attributes = info.attributes;
    description.accessTime = ToFileTime(info.accessTime);
    description.creationTime = ToFileTime(info.creationTime);
    description.modificationTime = ToFileTime(info.modificationTime);
    description.compressedSize = info.compressedSize;
    description.uncompressedSize = info.uncompressedSize;
    return Finish(kZipOk);
}

namespace {

// confined: the name must stay inside the extract folder, even when it looks absolute.
uint32_t ExtractEntryTo(ZipHandle archive, int index, const std::wstring& name, bool confined) {
    if (uint32_t result = CheckHandle(archive)) return Finish(result);
    if (index < 0) return Finish(kZipBadArguments);
    ZipEntryDescription entry;
    if (uint32_t result = DescribeEntry(archive, index, entry)) return result;
    bool absolute = !confined && IsAbsolute(name);
    std::wstring target = absolute ? FullPath(BackslashesOnly(name)) : ConfinedPath(archive->baseFolder, name);
    if (target.empty()) return Finish(kZipCannotOpen);

    // A name that ends in a separator is a folder even when its attributes do not say so.
    if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) || (!name.empty() && IsSeparator(name.back())))
        return Finish(CreateFolderPath(target) ? kZipOk : kZipCannotOpen);

    // Refused before anything is made or touched: no folder appears for the entry, and an
    // existing file stays as it was.
    if (uint32_t result = archive->reader.CheckEntryData(index)) return Finish(result);

    // Entries of one folder follow each other: remember the folder known to exist, so that a
    // file costs no look-up of its folder.
    std::vector<std::wstring> made;
    std::wstring folder = FolderOfPath(target);
    if (folder != archive->existingFolder) {
        if (!folder.empty() && !PathExists(folder)) MakeFolder(folder, made);
        archive->existingFolder = folder;
    }
    auto fail = [&](uint32_t result) {
        if (!made.empty()) {
            RemoveFolders(made);
            archive->existingFolder.clear();
        }
        return Finish(result);
    };

    DWORD previous = ClearProtectingAttributes(target);
    DWORD attributes = entry.attributes & (kProtectingAttributes | FILE_ATTRIBUTE_ARCHIVE);
    ScopedFile output(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!output) {
        if (previous) SetFileAttributesW(target.c_str(), previous);
        return fail(kZipCannotOpen);
    }
    CFileSink sink(output.Get());
    if (uint32_t result = archive->reader.ExtractData(index, sink)) {
        // Half-written data must not pass for the file: it goes.
        output.Reset();
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(target.c_str());
        return fail(result);
    }
    SetFileTime(output.Get(), &entry.creationTime, &entry.accessTime, &entry.modificationTime);
    output.Reset();
    // Replacing a file keeps its attributes on some systems (Wine), whatever CreateFileW was
    // asked for: the entry's are set once the data is in.
    DWORD now = GetFileAttributesW(target.c_str());
    if (now != INVALID_FILE_ATTRIBUTES && (now & kProtectingAttributes) != (attributes & kProtectingAttributes))
        SetFileAttributesW(target.c_str(), (now & ~kProtectingAttributes) | (attributes & kProtectingAttributes) |
                                               FILE_ATTRIBUTE_ARCHIVE);
    return Finish(kZipOk);
}

} // namespace

uint32_t ExtractEntry(ZipHandle archive, int index, const std::wstring& name) {
    return ExtractEntryTo(archive, index, name, false);
}

uint32_t CloseArchive(ZipHandle archive) {
    if (uint32_t result = CheckHandle(archive)) return Finish(result);
    delete archive;
    g_readerOpen = false;
    return Finish(kZipOk);
}

uint32_t LastZipResult() { return g_lastResult; }

bool ExtractArchive(const std::wstring& folder, const std::wstring& archivePath) {
    if (folder.empty() || archivePath.empty()) return false;
    if (GetFileAttributesW(archivePath.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    if (!PathExists(folder) && !CreateFolderPath(BackslashesOnly(folder))) return false;

    ZipHandle archive = OpenArchive(archivePath);
    if (!archive) return false;
    ZipEntryDescription entry;
    if (SetExtractFolder(archive, folder) != kZipOk || DescribeEntry(archive, -1, entry) != kZipOk) {
        CloseArchive(archive);
        return false;
    }
    int count = entry.index;
    for (int index = 0; index < count; ++index) {
        if (DescribeEntry(archive, index, entry) == kZipOk) ExtractEntryTo(archive, index, entry.name, true);
    }
    CloseArchive(archive);
    return true;
}
