#pragma once
// A growable byte array owned by a download job: the reply body, or the raw bytes of a socket reply.
#include <cstddef>

class CBuffer {
public:
    CBuffer() = default;
    virtual ~CBuffer();
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    // Null while the buffer holds no array.
    char* Data() { return data_; }
    const char* Data() const { return data_; }
    size_t Capacity() const { return capacity_; }

    // Keeps the first bytes that fit; bytes added by growing are zero. Resizing to 0 frees the array.
    // False (and the buffer unchanged) when memory runs out.
    bool Resize(size_t size);
    bool Append(const void* bytes, size_t count);
    // Room for at least capacity bytes without moving the array; the size is unchanged.
    bool Reserve(size_t capacity);
    // Room for count more bytes after the contents, to be filled in place and then counted with
    // CommitAppend; null when memory runs out. The size is unchanged until the commit.
    char* PrepareAppend(size_t count);
    // Counts count bytes written after the contents (at most the prepared room).
    void CommitAppend(size_t count);
    void Clear() { Resize(0); }

private:
    bool Reallocate(size_t capacity);
    bool Grow(size_t needed);

    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};
