/*
 * Holds one COM interface pointer and keeps its reference count: constructing from a raw pointer
 * or copying adds a reference, moving transfers it, and Reset, assignment and destruction release
 * it. Attach and Detach move a reference in or out without counting.
 */
#pragma once
// Owns one COM reference.
#include <unknwn.h>

#include <memory>
#include <utility>

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(T* p) : p_(p) { if (p_) p_->AddRef(); }
    ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ~ComPtr() { Reset(); }
    // AddRef comes before Reset, so assigning a pointer to itself never releases the last
    // reference before adding it back.
    ComPtr& operator=(const ComPtr& other) {
        if (other.p_) other.p_->AddRef();
        Reset();
        p_ = other.p_;
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != std::addressof(other)) {
            Reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Takes over a reference the caller already owns.
    void Attach(T* p) {
        Reset();
        p_ = p;
    }
    // Hands the reference to the caller.
    T* Detach() { return std::exchange(p_, nullptr); }
    void Reset() {
        if (p_) std::exchange(p_, nullptr)->Release();
    }
    // For out-parameters: releases what is held first.
    T** operator&() {
        Reset();
        return &p_;
    }

    template <typename U>
    HRESULT As(ComPtr<U>& out) const {
        if (!p_) return E_POINTER;
        // &out goes through operator&, so whatever out held is released before QueryInterface
        // fills it.
        return p_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(&out));
    }

private:
    T* p_ = nullptr;
};
