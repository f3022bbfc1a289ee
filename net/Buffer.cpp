/*
 * Keeps one heap array with a used size and a capacity. Appends go through PrepareAppend, which
 * grows the array, and then CommitAppend, which counts the bytes written. Every growth copies the
 * used bytes into a fresh array and frees the old one.
 */
#include "net/Buffer.h"

#include <cstring>
#include <new>

namespace {
constexpr size_t kMinimumCapacity = 4096;
}

CBuffer::~CBuffer() { delete[] data_; }

bool CBuffer::Reallocate(size_t capacity) {
    char* array = new (std::nothrow) char[capacity];
    if (!array) return false;
    if (size_) std::memcpy(array, data_, size_);
    delete[] data_;
    data_ = array;
    capacity_ = capacity;
    return true;
}

bool CBuffer::Grow(size_t needed) {
    if (needed <= capacity_) return true;
    // Half again at least: a reply appended in small blocks then costs a linear number of copied
    // bytes instead of one copy of everything received so far per block.
    size_t grown = capacity_ + capacity_ / 2;
    // From an empty buffer, the first growth takes 4096 bytes; at a capacity of 8192, a need of
    // 8200 gives 12288.
    if (grown < kMinimumCapacity) grown = kMinimumCapacity;
    // The second test catches the sum wrapping around.
    if (grown < needed || grown < capacity_) grown = needed;
    // If the larger array cannot be had, an exact fit is tried before giving up.
    return Reallocate(grown) || (grown > needed && Reallocate(needed));
}

bool CBuffer::Reserve(size_t capacity) {
    return capacity <= capacity_ || Reallocate(capacity);
}

bool CBuffer::Resize(size_t size) {
    if (size == 0) {
        delete[] data_;
        data_ = nullptr;
        size_ = capacity_ = 0;
        return true;
    }
    if (!Grow(size)) return false;
    if (size > size_) std::memset(data_ + size_, 0, size - size_);
    size_ = size;
    return true;
}

char* CBuffer::PrepareAppend(size_t count) {
    // A count that makes size_ plus count wrap around fails here rather than growing too little.
    if (size_ + count < size_ || !Grow(size_ + count)) return nullptr;
    return data_ + size_;
}

void CBuffer::CommitAppend(size_t count) {
    // Clamped so that size_ never exceeds capacity_, whatever count is passed.
    size_ += count < capacity_ - size_ ? count : capacity_ - size_;
}

bool CBuffer::Append(const void* bytes, size_t count) {
    if (count == 0) return true;
    char* tail = PrepareAppend(count);
    if (!tail) return false;
    std::memcpy(tail, bytes, count);
    CommitAppend(count);
    return true;
}
