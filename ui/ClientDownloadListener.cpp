/*
 * Handles completions on the download threads. Each completed job is cast to its own job type, and
 * its kind decides whether the body is saved and which message goes to the main window, carrying
 * the job's request in lParam. Two locks split the state: completionLock guards closed_ and spans
 * a whole completion, while jobsLock_ guards the job list used by Register, Unregister,
 * IsDownloading, JobCount and Close.
 */
#include "ui/ClientDownloadListener.h"

#include <algorithm>
#include <memory>

#include "app/Messages.h"
#include "ui/ClientDownloadJob.h"
#include "ui/DownloadedFile.h"
#include "ui/PeImageCheck.h"

namespace {

bool SaveBody(CMyHttpDownload& job) {
    return SaveDownloadedFile(job.saveFolder, job.fileName, job.body.Data(), job.body.Size());
}

bool BodyIsProgram(const CMyHttpDownload& job) {
    return IsCompletePeI386(reinterpret_cast<const unsigned char*>(job.body.Data()), job.body.Size());
}

} // namespace

std::wstring CClientDownloadListener::OnComplete(CMyHttpDownload* download, bool failed, HANDLE*) {
    CriticalSectionLock hold(completionLock);
    // A closed listener drops the completion: nothing is saved, no message is posted, and the
    // request is freed with the job.
    if (closed_ || !download) return {};
    // Only the listener's own jobs report here.
    auto& job = static_cast<CClientDownloadJob&>(*download);
    switch (job.taskKind) {
    case kPreloadClient:
        // No message for a preload, so a failed download or failed save goes unreported.
        if (!failed) SaveBody(job);
        break;
    case kInstallClient:
        // Posted even on failure, with wParam 0, so the window still gets the request back.
        Post(WM_CLIENTREADY, !failed && SaveBody(job), job);
        break;
    case kUpdateBuild: {
        // An error page served with status 200 or a cut file must never become the next start's
        // program.
        bool program = !failed && BodyIsProgram(job);
        // A bad body is only logged; the message still goes out, with wParam 0.
        if (!failed && !program) OutputDebugStringW(L"Morvane: the downloaded build is not a whole program\n");
        Post(WM_UPDATEREADY, program && SaveBody(job), job);
        break;
    }
    default:
        break;
    }
    return {};
}

void CClientDownloadListener::Post(UINT message, bool written, CClientDownloadJob& job) {
    std::unique_ptr<ClientDownloadRequest> request = job.TakeRequest();
    // If the post fails, the request stays in the unique_ptr and is freed here; on success, the
    // receiver adopts it from lParam.
    if (PostMessageW(window_, message, written ? 1 : 0, reinterpret_cast<LPARAM>(request.get()))) {
        request.release(); // the message carries it now
    }
}

void CClientDownloadListener::Close() {
    {
        // Waits for a completion that is running: after this, none saves or posts.
        CriticalSectionLock hold(completionLock);
        closed_ = true;
    }
    CriticalSectionLock hold(jobsLock_);
    // closed_ is already set, so a job released here that completes meanwhile saves and posts
    // nothing.
    for (CClientDownloadJob* job : jobs_) manager_.ReleaseDownload(job);
}

bool CClientDownloadListener::IsDownloading(const std::wstring& fileName) {
    CriticalSectionLock hold(jobsLock_);
    return std::any_of(jobs_.begin(), jobs_.end(), [&](CClientDownloadJob* job) {
        // Ordinal comparison ignoring case, so "Game.exe" and "game.EXE" count as the same file.
        return CompareStringOrdinal(job->fileName.c_str(), -1, fileName.c_str(), -1, TRUE) == CSTR_EQUAL;
    });
}

size_t CClientDownloadListener::JobCount() {
    CriticalSectionLock hold(jobsLock_);
    return jobs_.size();
}

void CClientDownloadListener::Register(CClientDownloadJob* job) {
    CriticalSectionLock hold(jobsLock_);
    jobs_.push_back(job);
}

void CClientDownloadListener::Unregister(CClientDownloadJob* job) {
    CriticalSectionLock hold(jobsLock_);
    // Erase-remove drops every entry equal to job; a job not in the list leaves it unchanged.
    jobs_.erase(std::remove(jobs_.begin(), jobs_.end(), job), jobs_.end());
}
