#pragma once
// Clearing the browser cache and trimming memory: the working sets of every process this one may
// open, the internet cache's entries except cookies, and the temporary-internet-files folder. A
// clearing runs on a worker thread of its own, one at a time in the process.
#include <windows.h>

#include <string>

inline constexpr wchar_t kClearedText[] = L"清除缓存成功";
inline constexpr wchar_t kClearedCaption[] = L"清除提示";
inline constexpr wchar_t kClearFailedText[] = L"清除失败";

// Empties the working set of every process that opens with the access trimming needs. False (after
// telling the user "清除失败") when the processes cannot be listed.
bool TrimAllProcesses();
// Deletes every entry of the internet cache that is not a cookie. False when the cache could not be
// enumerated (it may be empty).
bool ClearUrlCache();
// Deletes what lies in folder, recursively, read-only entries included; desktop.ini files stay
// unless deleteDesktopIni. Links (junctions, symbolic links) are removed themselves, never followed.
// False when the folder is a root or relative, or cannot be listed.
bool EmptyFolder(const std::wstring& folder, bool deleteDesktopIni);
// Lets this process open other users' processes for trimming, where its token allows. False when
// the token refuses; the client works on without it.
bool EnableDebugPrivilege();
// Empties this process's own working set.
void TrimOwnProcess();

// Starts a clearing on a worker thread: trimming, the URL cache, the cache folder. When notifyWindow
// is given, the worker waits settleMs afterwards and then posts doneMessage to it; that post is the
// only way it reaches a window. It finally shows "清除缓存成功". False, and nothing started, while
// another clearing runs or when no thread can be made.
bool StartCacheClearing(HWND notifyWindow = nullptr, UINT doneMessage = 0, DWORD settleMs = 0);
// True from a successful start until the clearing's work is done (the final message may still show).
bool IsCacheClearingRunning();
