/*
 * Runs one routine over one data pointer on its own thread, created suspended so the handle and id
 * are stored before the routine starts. Entry lowers the running flag when the routine returns;
 * Wait and the destructor join the thread, except from that thread itself.
 */
#include "net/ThreadHolder.h"

#include <process.h>

CThreadHolder::~CThreadHolder() {
    // A thread waiting on its own handle would never return, so on that thread the destructor does
    // not wait.
    if (handle_ && GetCurrentThreadId() != threadId_) WaitForSingleObject(handle_.Get(), INFINITE);
}

bool CThreadHolder::Start() {
    if (handle_) return false;
    unsigned id = 0;
    auto thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CThreadHolder::Entry, this, CREATE_SUSPENDED, &id));
    if (!thread) return false;
    handle_.Reset(thread);
    threadId_ = id;
    running_ = true;
    if (ResumeThread(thread) == static_cast<DWORD>(-1)) {
        // The thread never ran: nothing else holds the holder.
        running_ = false;
        handle_.Reset();
        threadId_ = 0;
        return false;
    }
    return true;
}

bool CThreadHolder::Wait(DWORD timeoutMs) {
    // On the holder's own thread this returns false without waiting, since the handle exists then.
    if (!handle_ || GetCurrentThreadId() == threadId_) return !handle_;
    return WaitForSingleObject(handle_.Get(), timeoutMs) == WAIT_OBJECT_0;
}

unsigned __stdcall CThreadHolder::Entry(void* self) {
    auto* holder = static_cast<CThreadHolder*>(self);
    unsigned code = 1;
    try {
        code = holder->routine_(holder->data_);
    } catch (...) {
        // No exception leaves a thread: an escaped one only sets the exit code.
        code = 1;
    }
    holder->running_ = false;
    return code;
}
