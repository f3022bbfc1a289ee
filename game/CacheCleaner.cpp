/*
 * Trims memory and clears the browser cache. StartCacheClearing claims a process-wide flag and
 * hands a heap-allocated job to a worker thread. The worker trims every process it can open,
 * deletes non-cookie URL cache entries and empties the internet cache folder. After that it may
 * wait and post a done message to a window. Folder emptying takes its decision for each entry from
 * CacheRules and recurses only into real folders.
 */
#include "game/CacheCleaner.h"

#include <psapi.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <wininet.h>

#include <atomic>
#include <memory>
#include <vector>

#include "framework/Handles.h"
#include "game/CacheRules.h"

namespace {

// True while a clearing owns the worker; it is claimed only by a successful compare-exchange from
// false.
std::atomic<bool> clearingRuns{false};

struct UrlCacheFindTraits {
    using Type = HANDLE;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { FindCloseUrlCache(h); }
};
using ScopedUrlCacheFind = UniqueHandle<UrlCacheFindTraits>;

struct SnapshotTraits {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) { CloseHandle(h); }
};
using ScopedSnapshot = UniqueHandle<SnapshotTraits>;

// Fetches one cache entry into buffer, growing it as the cache asks. first: start an enumeration
// into handle; else the next entry of handle.
bool FetchCacheEntry(bool first, ScopedUrlCacheFind& handle, std::vector<BYTE>& buffer) {
    // Each attempt that fails only for lack of room resizes the buffer to the size the cache asks
    // for and retries, for example 4096 bytes asked for 6000 become 6000 and the entry is fetched
    // again; four attempts bound the loop.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = static_cast<DWORD>(buffer.size());
        auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
        bool ok;
        if (first) {
            HANDLE found = FindFirstUrlCacheEntryW(nullptr, entry, &size);
            if (found) handle.Reset(found);
            ok = found != nullptr;
        } else {
            ok = FindNextUrlCacheEntryW(handle.Get(), entry, &size) != FALSE;
        }
        if (ok) return true;
        // Stops at the end of the enumeration or on any other error, and when the cache reports no
        // larger size, which would only repeat the same failure.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= buffer.size()) return false;
        buffer.resize(size);
    }
    return false;
}

struct ClearingJob {
    HWND notifyWindow;
    UINT doneMessage;
    DWORD settleMs;
};

void RunClearing(const ClearingJob& job) {
    TrimAllProcesses();
    ClearUrlCache();
    wchar_t folder[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(nullptr, folder, CSIDL_INTERNET_CACHE, FALSE)) EmptyFolder(folder, false);
}

DWORD WINAPI ClearingThread(void* parameter) {
    // Takes ownership of the job StartCacheClearing released, so it is freed however the thread
    // ends.
    std::unique_ptr<ClearingJob> job(static_cast<ClearingJob*>(parameter));
    // An exception from the clearing is swallowed, so the flag is still reset and the thread
    // returns normally.
    try {
        RunClearing(*job);
    } catch (...) {
    }
    if (job->notifyWindow) {
        Sleep(job->settleMs);
        // A window closed meanwhile is simply not there to receive it.
        if (IsWindow(job->notifyWindow)) PostMessageW(job->notifyWindow, job->doneMessage, 0, 0);
    }
    // Reset before the message box, which blocks this thread until the user closes it, so a new
    // clearing may start while it still shows.
    clearingRuns = false;
    MessageBoxW(nullptr, kClearedText, kClearedCaption, MB_OK);
    return 0;
}

} // namespace

bool TrimAllProcesses() {
    ScopedSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        MessageBoxW(nullptr, kClearFailedText, kClearedCaption, MB_OK);
        return false;
    }
    PROCESSENTRY32W entry = {sizeof(entry)};
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        // Only what the two calls need, and no handle a child process could inherit.
        ScopedHandle process(OpenProcess(PROCESS_SET_QUOTA | PROCESS_QUERY_INFORMATION, FALSE, entry.th32ProcessID));
        if (!process) continue;
        // Passing -1 for both sizes asks the system to remove as many pages as possible;
        // EmptyWorkingSet then empties what remains.
        SetProcessWorkingSetSize(process.Get(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
        EmptyWorkingSet(process.Get());
    }
    return true;
}

bool ClearUrlCache() {
    std::vector<BYTE> buffer(4096);
    ScopedUrlCacheFind handle;
    // False when the first entry cannot be fetched, which includes an empty cache.
    if (!FetchCacheEntry(true, handle, buffer)) return false;
    do {
        auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
        // Cookies are kept, and an entry without a source URL has no name to delete it by.
        if (!(entry->CacheEntryType & COOKIE_CACHE_ENTRY) && entry->lpszSourceUrlName) {
            DeleteUrlCacheEntryW(entry->lpszSourceUrlName);
        }
    } while (FetchCacheEntry(false, handle, buffer));
    return true;
}

bool EmptyFolder(const std::wstring& folder, bool deleteDesktopIni) {
    if (IsUnsafeFolderToEmpty(folder)) return false;
    std::wstring base = folder;
    // The search pattern and each child path need a trailing separator; folder cannot be empty
    // here, because the unsafe check rejects short paths.
    if (base.back() != L'\\' && base.back() != L'/') base += L'\\';
    WIN32_FIND_DATAW found;
    ScopedFind search(FindFirstFileW((base + L"*.*").c_str(), &found));
    if (!search) return false;
    do {
        const CacheEntryAction action = CacheEntryActionFor(found.cFileName, found.dwFileAttributes, deleteDesktopIni);
        if (action == CacheEntryAction::Skip) continue;
        const std::wstring path = base + found.cFileName;
        // Deleting a read-only file or folder fails, so the bit is cleared first.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
            SetFileAttributesW(path.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
        }
        switch (action) {
        case CacheEntryAction::EmptyAndRemove:
            // The contents go before the folder, since RemoveDirectoryW removes only empty
            // folders; failures deeper down are ignored.
            EmptyFolder(path, deleteDesktopIni);
            RemoveDirectoryW(path.c_str());
            break;
        case CacheEntryAction::RemoveLinkFolder:
            RemoveDirectoryW(path.c_str()); // removes the link, not what it points at
            break;
        case CacheEntryAction::DeleteFile:
        case CacheEntryAction::DeleteLinkFile:
            DeleteFileW(path.c_str());
            break;
        case CacheEntryAction::Skip:
            break;
        }
    } while (FindNextFileW(search.Get(), &found));
    return true;
}

bool EnableDebugPrivilege() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw)) return false;
    ScopedHandle token(raw);
    TOKEN_PRIVILEGES privileges = {};
    if (!LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &privileges.Privileges[0].Luid)) return false;
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!AdjustTokenPrivileges(token.Get(), FALSE, &privileges, sizeof(privileges), nullptr, nullptr)) return false;
    // Success with ERROR_NOT_ALL_ASSIGNED means the token lacks the privilege.
    return GetLastError() == ERROR_SUCCESS;
}

void TrimOwnProcess() { EmptyWorkingSet(GetCurrentProcess()); }

bool StartCacheClearing(HWND notifyWindow, UINT doneMessage, DWORD settleMs) {
    bool idle = false;
    // The exchange succeeds only when no clearing runs, so the check and the claim happen as one
    // step.
    if (!clearingRuns.compare_exchange_strong(idle, true)) return false;
    auto job = std::make_unique<ClearingJob>(ClearingJob{notifyWindow, doneMessage, settleMs});
    // Nobody waits for the worker: it owns its copies and ends on its own.
    ScopedHandle thread(CreateThread(nullptr, 0, ClearingThread, job.get(), 0, nullptr));
    // On failure the flag is given back, and job still owns and frees the parameters.
    if (!thread) {
        clearingRuns = false;
        return false;
    }
    // The worker now owns the job; ScopedHandle closes only the thread handle, not the thread.
    job.release();
    return true;
}

bool IsCacheClearingRunning() { return clearingRuns; }
