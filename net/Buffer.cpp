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

bool CBuffer::Reserve(size_t capacity) {
    if (capacity <= capacity_) return true;
    return Reallocate(capacity);
}

bool CBuffer::Resize(size_t size) {
    if (size == 0) {
        delete[] data_;
        data_ = nullptr;
        size_ = capacity_ = 0;
        return true;
    }
    if (size > capacity_) {
        // Grow by half again at least: a reply read in small blocks then costs a linear number of
        // copied bytes instead of one full copy per block.
        size_t grown = capacity_ + capacity_ / 2;
        if (grown < kMinimumCapacity) grown = kMinimumCapacity;
        if (grown < size || grown < capacity_) grown = size;
        if (!Reallocate(grown) && !(grown > size && Reallocate(size))) return false;
    }
    if (size > size_) std::memset(data_ + size_, 0, size - size_);
    size_ = size;
    return true;
}

bool CBuffer::Append(const void* bytes, size_t count) {
    if (count == 0) return true;
    size_t old = size_;
    if (old + count < old || !Resize(old + count)) return false;
    std::memcpy(data_ + old, bytes, count);
    return true;
}
