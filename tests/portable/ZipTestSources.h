/*
 * Test doubles for the reader's byte interfaces: CMemorySource answers positioned reads from a
 * string it owns and counts calls and bytes served, CStringSink gathers writes into a string and
 * can be set to refuse them, and two helpers load or probe files on disk.
 */
#pragma once
// Byte sources and sinks for the reader's tests.
#include <cstdio>
#include <cstring>
#include <string>

#include "net/ZipReader.h"

class CMemorySource : public IZipByteSource {
public:
    explicit CMemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    uint64_t Size() override { return bytes_.size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t length) override {
        ++reads;
        if (offset >= bytes_.size()) return 0;
        // The offset check above keeps this subtraction from wrapping, and reads are clipped at
        // the end: with 10 bytes, ReadAt(8, buffer, 5) copies and returns 2.
        size_t got = std::min<size_t>(length, bytes_.size() - static_cast<size_t>(offset));
        if (got) std::memcpy(buffer, bytes_.data() + offset, got);
        bytesRead += got;
        return got;
    }
    size_t reads = 0;
    size_t bytesRead = 0;

private:
    std::string bytes_;
};

class CStringSink : public IZipSink {
public:
    bool Write(const void* data, size_t length) override {
        if (failWrites) return false;
        text.append(static_cast<const char*>(data), length);
        ++writes;
        return true;
    }
    std::string text;
    size_t writes = 0;
    bool failWrites = false;
};

inline std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    // A file that cannot be opened gives an empty string, the same result as an empty file.
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, got);
        std::fclose(file);
    }
    return bytes;
}

inline bool FileExists(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file) std::fclose(file);
    return file != nullptr;
}
