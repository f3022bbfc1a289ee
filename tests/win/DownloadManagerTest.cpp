#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "framework/CriticalSection.h"
#include "net/MyHttpDownloadMgr.h"
#include "tests/win/HttpTestServer.h"

namespace {

template <typename Condition>
bool WaitFor(Condition condition, DWORD timeoutMs = 10000) {
    for (DWORD start = GetTickCount(); !condition();) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(5);
    }
    return true;
}

// What the jobs of one test did: completions and deletions, in order.
struct Journal {
    std::mutex lock;
    std::vector<int> completed;
    std::vector<int> deleted;
    std::atomic<int> deletions{0};

    void Completed(int id) {
        std::lock_guard<std::mutex> hold(lock);
        completed.push_back(id);
    }
    void Deleted(int id) {
        {
            std::lock_guard<std::mutex> hold(lock);
            deleted.push_back(id);
        }
        ++deletions;
    }
};

class TracedJob : public CMyHttpDownload {
public:
    TracedJob(Journal& journal, int id, IHttpDownload* callback) : CMyHttpDownload(callback), journal_(journal), id_(id) {}
    ~TracedJob() override { journal_.Deleted(id_); }

private:
    Journal& journal_;
    int id_;
};

// Counts the jobs whose memory has been freed, that is whose whole destruction has ended.
class WatchedJob : public CMyHttpDownload {
public:
    using CMyHttpDownload::CMyHttpDownload;
    static void operator delete(void* job) {
        ::operator delete(job);
        ++freed;
    }
    static std::atomic<int> freed;
};
std::atomic<int> WatchedJob::freed{0};

// Records completions; while the gate is closed, OnComplete waits at it, so the job's thread stays
// inside the cycle's report. Returns next once, then the empty text.
class GatedCallback : public IHttpDownload {
public:
    explicit GatedCallback(Journal& journal, bool open = true)
        : journal_(journal), gate_(CreateEventW(nullptr, TRUE, open, nullptr)), inside_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    std::wstring OnComplete(CMyHttpDownload* download, bool failed, HANDLE*) override {
        journal_.Completed(download->taskKind);
        SetEvent(inside_.Get());
        WaitForSingleObject(gate_.Get(), 10000);
        return std::exchange(next, std::wstring());
    }
    void OnProgress(CMyHttpDownload*, int, double) override {}

    void Open() { SetEvent(gate_.Get()); }
    bool WaitInside() { return WaitForSingleObject(inside_.Get(), 10000) == WAIT_OBJECT_0; }

    std::wstring next;

private:
    Journal& journal_;
    ScopedHandle gate_;
    ScopedHandle inside_;
};

// Fails at once, without traffic: the URL cannot be split.
constexpr wchar_t kBadUrl[] = L"not a url";

TEST(DownloadManager, AddingAJobTwiceStartsItOnce) {
    Journal journal;
    GatedCallback callback(journal, false);
    CMyHttpDownloadMgr manager;
    auto* job = new TracedJob(journal, 1, &callback);
    job->taskKind = 1;
    manager.AddDownload(job, kBadUrl);
    manager.AddDownload(job, L"http://127.0.0.1:1/other");
    EXPECT_EQ(manager.ActiveCount(), 1u);
    ASSERT_TRUE(callback.WaitInside());
    callback.Open();
    ASSERT_TRUE(WaitFor([&] { return journal.deletions == 1; }));
    EXPECT_EQ(journal.completed, std::vector<int>{1});
    EXPECT_EQ(manager.ActiveCount(), 0u);
    manager.AddDownload(nullptr, kBadUrl);  // ignored
}

TEST(DownloadManager, ReleasingAJobThatIsNotActiveDoesNothing) {
    Journal journal;
    GatedCallback callback(journal);
    CMyHttpDownloadMgr manager;
    TracedJob job(journal, 1, &callback);
    manager.ReleaseDownload(&job);
    manager.ReleaseDownload(nullptr);
    EXPECT_NE(WaitForSingleObject(job.cancelEvent.Get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(job.callback.load(), &callback);
    EXPECT_EQ(manager.FinishedCount(), 0u);
    EXPECT_FALSE(manager.IsWorkerRunning());
}

TEST(DownloadManager, ReleasingARunningJobCancelsItAndDeletesItOnceItsThreadEnds) {
    Journal journal;
    GatedCallback callback(journal, false);
    CMyHttpDownloadMgr manager;
    auto* job = new WatchedJob(&callback);
    job->autoRelease = 0;
    int freedBefore = WatchedJob::freed;
    // Were the job not cancelled, it would go on to this URL and report once more.
    callback.next = L"http://127.0.0.1:1/next";
    manager.AddDownload(job, kBadUrl);
    ASSERT_TRUE(callback.WaitInside());

    HANDLE cancel = job->cancelEvent.Get();
    manager.ReleaseDownload(job);
    EXPECT_EQ(WaitForSingleObject(cancel, 0), WAIT_OBJECT_0);
    EXPECT_EQ(job->callback.load(), nullptr);
    Sleep(200);
    EXPECT_EQ(WatchedJob::freed, freedBefore) << "freed while its thread still runs";
    callback.Open();
    ASSERT_TRUE(WaitFor([&] { return WatchedJob::freed == freedBefore + 1; }));
    EXPECT_EQ(journal.completed.size(), 1u) << "the cancelled job fetched the next URL";
}

// Jobs whose thread ends at once (the socket transport is a stub that fails) and that wait for
// their owner to release them.
std::vector<TracedJob*> StartIdleJobs(CMyHttpDownloadMgr& manager, Journal& journal, int count) {
    std::vector<TracedJob*> jobs;
    for (int id = 1; id <= count; ++id) {
        auto* job = new TracedJob(journal, id, nullptr);
        job->useSocketTransport = 1;
        job->autoRelease = 0;
        manager.AddDownload(job, kBadUrl);
        jobs.push_back(job);
    }
    return jobs;
}

TEST(DownloadManager, DeletesJobsInTheOrderTheyFinished) {
    Journal journal;
    CMyHttpDownloadMgr manager;
    std::vector<TracedJob*> jobs = StartIdleJobs(manager, journal, 100);
    std::vector<int> order;
    for (int i = 99; i >= 0; i -= 2) order.push_back(i);
    for (int i = 0; i < 100; i += 2) order.push_back(i);
    for (int i : order) manager.ReleaseDownload(jobs[i]);
    ASSERT_TRUE(WaitFor([&] { return journal.deletions == 100; }));
    std::vector<int> expected;
    for (int i : order) expected.push_back(i + 1);
    EXPECT_EQ(journal.deleted, expected);
}

TEST(DownloadManager, TheWorkerEndsWhenTheQueueIsDryAndAnotherOneStarts) {
    Journal journal;
    CMyHttpDownloadMgr manager;
    std::vector<TracedJob*> jobs = StartIdleJobs(manager, journal, 2);
    EXPECT_FALSE(manager.IsWorkerRunning());
    manager.ReleaseDownload(jobs[0]);
    ASSERT_TRUE(WaitFor([&] { return journal.deletions == 1 && !manager.IsWorkerRunning(); }));
    manager.ReleaseDownload(jobs[1]);
    ASSERT_TRUE(WaitFor([&] { return journal.deletions == 2 && !manager.IsWorkerRunning(); }));
    EXPECT_EQ(journal.deleted, (std::vector<int>{1, 2}));
}

TEST(DownloadManager, AfterShutDownJobsAreQueuedButNoWorkerStarts) {
    // At process exit a download thread may still hand its job back.
    Journal journal;
    CMyHttpDownloadMgr manager;
    std::vector<TracedJob*> jobs = StartIdleJobs(manager, journal, 1);
    manager.Shutdown();
    manager.ReleaseDownload(jobs[0]);
    Sleep(100);
    EXPECT_FALSE(manager.IsWorkerRunning());
    EXPECT_EQ(manager.FinishedCount(), 1u);
    EXPECT_EQ(journal.deletions, 0);
    delete jobs[0];
}

// A task list of numbers whose worker, when it finds the queue dry, stops once at a gate after
// ending: the moment a task queued then would be lost if the ending worker were taken for a
// live one.
class GatedTaskList : public CTaskList {
public:
    GatedTaskList() : gate_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), ending_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~GatedTaskList() override { StopWorker(); }

    void Queue(int task) {
        {
            CriticalSectionLock hold(lock_);
            queue_.push_back(task);
        }
        EnsureWorker();
        SignalTask();
    }
    void ProcessTask() override {
        bool dry = false;
        {
            CriticalSectionLock hold(lock_);
            if (!queue_.empty()) {
                done.push_back(queue_.front());
                queue_.pop_front();
            }
            if (!queue_.empty()) {
                SignalTask();
            } else {
                EndWorker();
                dry = true;
            }
        }
        if (dry && !gated_.exchange(true)) {
            SetEvent(ending_.Get());
            WaitForSingleObject(gate_.Get(), 10000);
        }
    }
    std::vector<int> Done() {
        CriticalSectionLock hold(lock_);
        return done;
    }

    ScopedHandle gate_;
    ScopedHandle ending_;

private:
    CriticalSection lock_;
    std::deque<int> queue_;
    std::vector<int> done;
    std::atomic<bool> gated_{false};
};

TEST(TaskList, ATaskQueuedWhileTheWorkerEndsIsStillRun) {
    GatedTaskList list;
    list.Queue(1);
    ASSERT_EQ(WaitForSingleObject(list.ending_.Get(), 10000), WAIT_OBJECT_0);
    EXPECT_FALSE(list.IsWorkerRunning());
    // Queue blocks until the ending worker has gone; open its gate a little later.
    std::thread opener([&] {
        Sleep(100);
        SetEvent(list.gate_.Get());
    });
    list.Queue(2);
    opener.join();
    EXPECT_TRUE(WaitFor([&] { return list.Done().size() == 2; }, 5000));
    EXPECT_EQ(list.Done(), (std::vector<int>{1, 2}));
}

// Counts, per job, completions and deletions.
struct StressCounts {
    explicit StressCounts(int jobs) : completions(jobs), deletions(jobs) {}
    std::vector<std::atomic<int>> completions;
    std::vector<std::atomic<int>> deletions;
    std::atomic<int> deleted{0};
};

class StressCallback : public IHttpDownload {
public:
    explicit StressCallback(StressCounts& counts) : counts_(counts) {}
    std::wstring OnComplete(CMyHttpDownload* download, bool, HANDLE*) override {
        ++counts_.completions[download->taskKind];
        return {};
    }
    void OnProgress(CMyHttpDownload*, int, double) override {}

private:
    StressCounts& counts_;
};

class StressJob : public CMyHttpDownload {
public:
    StressJob(StressCounts& counts, int id, IHttpDownload* callback) : CMyHttpDownload(callback), counts_(counts) {
        taskKind = id;
    }
    ~StressJob() override {
        ++counts_.deletions[taskKind];
        ++counts_.deleted;
    }

private:
    StressCounts& counts_;
};

TEST(DownloadManager, ManyShortJobsAreEachCompletedOnceAndDeletedOnce) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    constexpr int kJobs = 400;
    StressCounts counts(kJobs);
    StressCallback callback(counts);
    // Four threads start jobs on the process's manager; the jobs hand themselves back from their
    // own threads, so releases, worker ends and worker starts interleave.
    std::vector<std::thread> starters;
    for (int t = 0; t < 4; ++t) {
        starters.emplace_back([&, t] {
            for (int id = t; id < kJobs; id += 4) {
                auto* job = new StressJob(counts, id, &callback);
                // One job in eight makes a real request; the others fail at once.
                DownloadManager().AddDownload(job, id % 8 == 0 ? server.Url(L"/echo/stress") : std::wstring(kBadUrl));
                if (id % 50 == 0) Sleep(20);  // let the queue run dry now and then
            }
        });
    }
    for (auto& starter : starters) starter.join();
    ASSERT_TRUE(WaitFor([&] { return counts.deleted == kJobs; }, 60000)) << counts.deleted << " deleted";
    for (int id = 0; id < kJobs; ++id) {
        EXPECT_EQ(counts.completions[id], 1) << "job " << id;
        EXPECT_EQ(counts.deletions[id], 1) << "job " << id;
    }
    EXPECT_EQ(DownloadManager().ActiveCount(), 0u);
    EXPECT_TRUE(WaitFor([] { return !DownloadManager().IsWorkerRunning(); }));
}

} // namespace
