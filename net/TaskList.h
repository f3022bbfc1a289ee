#pragma once
// A worker thread that sleeps on a semaphore and a stop event and runs one task per release of the
// semaphore. The derived class keeps the tasks and decides, under its own lock, when the worker has
// nothing left to do.
#include <windows.h>

#include <atomic>
#include <memory>

#include "framework/CriticalSection.h"
#include "framework/Handles.h"
#include "net/ThreadHolder.h"

class CTaskList {
public:
    CTaskList();
    virtual ~CTaskList();
    CTaskList(const CTaskList&) = delete;
    CTaskList& operator=(const CTaskList&) = delete;

    // Runs on the worker thread, once per release of the semaphore.
    virtual void ProcessTask() = 0;

    // True while a worker exists that will still look for tasks.
    bool IsWorkerRunning() const { return running_; }

protected:
    // Starts a worker unless a live one exists. Call it after queuing a task and outside the
    // owner's lock: it may wait for an ending worker.
    bool EnsureWorker();
    // Wakes the worker for one task.
    void SignalTask();
    // Called from ProcessTask, under the owner's lock, when no task is left: the worker ends when
    // ProcessTask returns. Taking the flag down under the same lock that guards the queue is what
    // lets a task queued from then on start a new worker instead of waking the ending one.
    void EndWorker();
    // Stops the worker and waits for it, whatever is still queued.
    void StopWorker();
    // Stops the worker for good: no worker starts any more.
    void CloseWorker();

private:
    static unsigned WorkerLoop(void* self);

    std::atomic<bool> running_{false};
    bool closed_ = false;  // guarded by workerLock_
    ScopedHandle stopEvent_;
    ScopedHandle semaphore_;
    // Guards the worker holder: starting, joining and discarding workers. Never taken by a worker.
    CriticalSection workerLock_;
    std::unique_ptr<CThreadHolder> worker_;
};
