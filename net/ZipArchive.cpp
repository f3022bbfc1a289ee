#include "net/ZipArchive.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/Handles.h"
#include "install/PathText.h"
#include "install/ShellPaths.h"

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

uint64_t LocalToUtc(uint64_t localTime) {
    FILETIME local{static_cast<DWORD>(localTime), static_cast<DWORD>(localTime >> 32)};
    FILETIME utc{};
    if (!LocalFileTimeToFileTime(&local, &utc)) return localTime;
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

// True when full (already normalised) is the folder itself or lies below it. The check runs on
// the normalised path, so whatever Windows makes of dots, spaces or device names is what is checked.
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
    const std::wstring& base = archive->baseFolder;
    bool absolute = !confined && IsAbsolute(name);
    std::wstring target = BackslashesOnly(absolute ? name : base + name);

    // A name that ends in a separator is a folder even when its attributes do not say so.
    if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) || (!name.empty() && IsSeparator(name.back()))) {
        std::wstring folder = FullPath(target);
        if (folder.empty() || (!absolute && !LiesInside(folder, base))) return Finish(kZipCannotOpen);
        return Finish(CreateFolderPath(folder) ? kZipOk : kZipCannotOpen);
    }

    std::wstring file = FullPath(target);
    if (file.empty() || (!absolute && !LiesInside(file, base))) return Finish(kZipCannotOpen);
    // Entries of one folder follow each other: remember the folder known to exist, so that a
    // file costs no look-up of its folder.
    std::wstring folder = FolderOfPath(file);
    if (folder != archive->existingFolder) {
        if (!absolute && !PathExists(base)) CreateFolderPath(BackslashesOnly(base));
        if (!folder.empty() && !PathExists(folder)) CreateFolderPath(folder);
        archive->existingFolder = folder;
    }

    // Refused before the target is touched: an existing file stays as it was.
    if (uint32_t result = archive->reader.CheckEntryData(index)) return Finish(result);

    DWORD attributes = entry.attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                           FILE_ATTRIBUTE_ARCHIVE);
    ScopedFile output(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!output) return Finish(kZipCannotOpen);
    CFileSink sink(output.Get());
    if (uint32_t result = archive->reader.ExtractData(index, sink)) {
        // Half-written data must not pass for the file: it goes.
        output.Reset();
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(file.c_str());
        return Finish(result);
    }
    SetFileTime(output.Get(), &entry.creationTime, &entry.accessTime, &entry.modificationTime);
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
