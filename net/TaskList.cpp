#include "net/TaskList.h"

namespace {
constexpr LONG kMaximumPendingTasks = 64;
}

CTaskList::CTaskList()
    : stopEvent_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      semaphore_(CreateSemaphoreW(nullptr, 0, kMaximumPendingTasks, nullptr)) {}

CTaskList::~CTaskList() { StopWorker(); }

bool CTaskList::EnsureWorker() {
    CriticalSectionLock lock(workerLock_);
    if (running_) return true;
    if (closed_ || !stopEvent_ || !semaphore_) return false;
    // A worker that has ended or is ending (its flag is down) never looks at the queue again.
    worker_.reset();
    // A stop request the last worker did not consume must not end the new one.
    ResetEvent(stopEvent_.Get());
    auto worker = std::make_unique<CThreadHolder>(this, &CTaskList::WorkerLoop);
    // Up before the thread runs: the worker may find the queue dry and take it down at once.
    running_ = true;
    if (!worker->Start()) {
        running_ = false;
        return false;
    }
    worker_ = std::move(worker);
    return true;
}

void CTaskList::SignalTask() {
    // Beyond the maximum count the release fails; the worker releases again while tasks remain.
    if (semaphore_) ReleaseSemaphore(semaphore_.Get(), 1, nullptr);
}

void CTaskList::EndWorker() {
    if (running_.exchange(false)) SetEvent(stopEvent_.Get());
}

void CTaskList::CloseWorker() {
    {
        CriticalSectionLock lock(workerLock_);
        closed_ = true;
    }
    StopWorker();
}

void CTaskList::StopWorker() {
    CriticalSectionLock lock(workerLock_);
    if (!worker_) return;
    SetEvent(stopEvent_.Get());
    worker_->Wait();
    worker_.reset();
    running_ = false;
}

unsigned CTaskList::WorkerLoop(void* self) {
    auto* list = static_cast<CTaskList*>(self);
    // The stop event comes first so that it wins when both are signalled.
    HANDLE handles[] = {list->stopEvent_.Get(), list->semaphore_.Get()};
    for (;;) {
        DWORD woken = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0 + 1) {
            list->ProcessTask();
            continue;
        }
        list->running_ = false;
        return woken == WAIT_OBJECT_0 ? 0 : 1;
    }
}
