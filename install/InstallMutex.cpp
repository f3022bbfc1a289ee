/*
 * Grants the installation turn through a named mutex. It first tries without waiting, then waits
 * up to timeoutMs. The answer tells a free mutex (Ours), one released by another holder
 * (AfterAnother) and one abandoned (OtherEnded). The destructor releases the mutex only when it
 * was taken.
 */
#include "install/InstallMutex.h"

#include <windows.h>

namespace {

constexpr wchar_t kMutexName[] = L"kiv_mrvnscmdone_install";

} // namespace

InstallTurn CInstallMutex::Acquire(unsigned long timeoutMs) {
    mutex_.Reset(CreateMutexW(nullptr, FALSE, kMutexName));
    if (!mutex_) return InstallTurn::Unavailable;
    DWORD result = WaitForSingleObject(mutex_.Get(), 0);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
        owned_ = true;
        return result == WAIT_OBJECT_0 ? InstallTurn::Ours : InstallTurn::OtherEnded;
    }
    result = WaitForSingleObject(mutex_.Get(), timeoutMs);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
        owned_ = true;
        return result == WAIT_OBJECT_0 ? InstallTurn::AfterAnother : InstallTurn::OtherEnded;
    }
    return InstallTurn::Unavailable;
}

CInstallMutex::~CInstallMutex() {
    if (owned_) ReleaseMutex(mutex_.Get());
}
