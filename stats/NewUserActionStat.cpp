/*
 * Collects user actions in memory under one lock and tries an upload after each one. An upload
 * starts a download job, and its completion asks UploadUrl for the next address, so while that
 * address is empty nothing is sent and the actions only accumulate. The constructor refreshes the
 * daily registry stamp before it reads the machine identity.
 */
#include "stats/NewUserActionStat.h"

#include "net/Base64.h"
#include "net/CodePages.h"
#include "net/MyHttpDownloadMgr.h"
#include "stats/StatStampRegistry.h"
#include "web/MachineIdentity.h"

CNewUserActionStat::CNewUserActionStat() {
    RefreshStatStamp(LocalToday());
    machine_ = GetMacAddress();
    std::string ansi = WideToAnsi(machine_);
    Base64Buffers buffers;
    // machineBase64_ stays empty when Base64Encode returns null.
    if (const char* encoded = Base64Encode(buffers, ansi.data(), ansi.size())) machineBase64_ = AnsiToWide(encoded);
}

CNewUserActionStat::~CNewUserActionStat() {
    CriticalSectionLock guard(lock_);
    // Releases any job still held, and does it under the lock so that an upload cannot replace
    // job_ at the same moment.
    if (job_) DownloadManager().ReleaseDownload(job_);
    job_ = nullptr;
}

void CNewUserActionStat::AddAction(const std::wstring& action, const std::wstring& secondText,
                                   const std::wstring& thirdText, const std::wstring& fourthText, int firstNumber,
                                   int secondNumber) {
    if (action.empty()) return;
    CriticalSectionLock guard(lock_);
    actions_.push_back({action, secondText, thirdText, fourthText, firstNumber, secondNumber});
    Upload();
}

void CNewUserActionStat::Upload() {
    // Callers hold lock_; sending_ keeps a second job from starting while one is running.
    if (actions_.empty() || sending_) return;
    // A finished job is kept, since autoRelease is 0, until the next upload or the destructor
    // releases it.
    if (job_) {
        DownloadManager().ReleaseDownload(job_);
        job_ = nullptr;
    }
    std::wstring url = UploadUrl();
    if (url.empty()) return;
    sending_ = true;
    job_ = new CMyHttpDownload(this);
    job_->autoRelease = 0;
    DownloadManager().AddDownload(job_, url);
}

std::wstring CNewUserActionStat::UploadUrl() {
    return {};
}

std::wstring CNewUserActionStat::OnComplete(CMyHttpDownload*, bool, HANDLE*) {
    std::wstring next = UploadUrl();
    // sending_ is cleared only when there is no next address, which lets a later AddAction start a
    // new job.
    if (next.empty()) sending_ = false;
    return next;
}

size_t CNewUserActionStat::ActionCount() {
    CriticalSectionLock guard(lock_);
    return actions_.size();
}
