#pragma once
// One thread running one routine over one data pointer: the thread of a download job and the
// download manager's worker.
#include <windows.h>

#include <atomic>

#include "framework/Handles.h"

class CThreadHolder {
public:
    // The routine's result is the thread's exit code.
    using Routine = unsigned (*)(void* data);

    CThreadHolder(void* data, Routine routine) : data_(data), routine_(routine) {}
    // Waits for the thread to end (unless called on that thread), then closes its handle.
    ~CThreadHolder();
    CThreadHolder(const CThreadHolder&) = delete;
    CThreadHolder& operator=(const CThreadHolder&) = delete;

    // Creates the thread suspended and resumes it. False when either step fails; the holder then
    // has no thread. Once the thread runs, Start touches nothing of the holder any more: the
    // thread may already have ended and its owner deleted the holder.
    bool Start();
    // Waits for the thread to end; true when it has (or there is none).
    bool Wait(DWORD timeoutMs = INFINITE);

    bool IsRunning() const { return running_; }
    bool HasThread() const { return handle_.IsValid(); }
    DWORD ThreadId() const { return threadId_; }
    HANDLE Handle() const { return handle_.Get(); }

private:
    static unsigned __stdcall Entry(void* self);

    void* data_;
    Routine routine_;
    std::atomic<bool> running_{false};
    DWORD threadId_ = 0;
    ScopedHandle handle_;
};
