#include "app/AnimationMutex.h"

#include <windows.h>

bool AcquireAnimationMutex() {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"kiv_animate");
    if (!mutex) return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    // Deliberately never closed: the process owns the mutex for its whole life.
    return true;
}
