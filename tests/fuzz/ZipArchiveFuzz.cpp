// Feeds arbitrary bytes to the zip reader as an archive: the end-record search, the directory,
// local headers, names (which must come out plain), times and the data of every entry (into a
// sink that only counts).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/ZipReader.h"

namespace {

class CFuzzSource : public IZipByteSource {
public:
    CFuzzSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t Size() override { return size_; }
    size_t ReadAt(uint64_t offset, void* buffer, size_t length) override {
        if (offset >= size_) return 0;
        size_t got = length < size_ - offset ? length : static_cast<size_t>(size_ - offset);
        std::memcpy(buffer, data_ + offset, got);
        return got;
    }

private:
    const uint8_t* data_;
    size_t size_;
};

class CCountingSink : public IZipSink {
public:
    bool Write(const void*, size_t length) override {
        if (length == 0 || length > kZipBlockSize) __builtin_trap();
        total += length;
        return true;
    }
    uint64_t total = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFuzzSource source(data, size);
    CZipReader reader(source);
    if (reader.Open() != kZipOk) return 0;
    ZipEntryInfo info;
    reader.DescribeEntry(-1, info);
    if (info.index != reader.EntryCount()) __builtin_trap();
    // A forged count of 65535 entries must still finish quickly: a failing entry costs little.
    int limit = reader.EntryCount() < 64 ? reader.EntryCount() : 64;
    for (int i = 0; i < limit; ++i) {
        if (reader.DescribeEntry(i, info) != kZipOk) continue;
        const std::u16string& name = info.name;
        if (name.size() > kZipMaxNameBytes) __builtin_trap();
        // The sanitised name never starts above the folder.
        if (!name.empty() && (name[0] == u'/' || name[0] == u'\\')) __builtin_trap();
        if (name.size() >= 2 && name[1] == u':') __builtin_trap();
        if (name == u".." || name.rfind(u"../", 0) == 0 || name.rfind(u"..\\", 0) == 0) __builtin_trap();
        for (const char16_t* climb : {u"/../", u"\\..\\", u"/..\\", u"\\../"})
            if (name.find(climb) != std::u16string::npos) __builtin_trap();
        // Nor has a component that Windows would alter on opening ("...", "a.", "b "): the
        // extractor's own check would then refuse a name the sanitising let through.
        if (!IsPlainRelativeName(name)) __builtin_trap();
        CCountingSink sink;
        if (reader.ExtractData(i, sink) == kZipOk && sink.total != static_cast<uint32_t>(info.uncompressedSize))
            __builtin_trap();
    }
    return 0;
}
