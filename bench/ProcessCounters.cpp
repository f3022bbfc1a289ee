/*
 * Gathers five leak indicators for the calling process: working set, kernel handles, GDI objects,
 * windows and threads. The working set comes from the process memory counters and stays -1 if that
 * call fails. Handles and GDI objects come from the system calls, and fall back to probing when
 * those report zero. Windows are counted by walking the top-level windows this process owns and
 * all their descendants. Threads are counted from a system-wide thread snapshot, filtered by
 * owner.
 */
#include "bench/ProcessCounters.h"

#include <psapi.h>
#include <tlhelp32.h>

#include "framework/Handles.h"

namespace {

// A thread snapshot lists the threads of every process, so only entries owned by processId are
// counted. The result is -1 when no snapshot can be taken.
long ThreadCount(DWORD processId) {
    // Failure is INVALID_HANDLE_VALUE, as for files.
    ScopedFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return -1;
    THREADENTRY32 entry = {sizeof(entry)};
    long count = 0;
    // The loop ends when Thread32Next finds no further entry.
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
        if (entry.th32OwnerProcessID == processId) ++count;
    }
    return count;
}

// Kernel handles: values 4, 8, ... until a long run of invalid ones.
long ProbedHandleCount() {
    long count = 0;
    int misses = 0;
    // A run of 2048 failed values ends the probe, so a gap of fewer than 2048 free slots is
    // crossed. With handles only at 4, 8 and 12, the count is 3 and the last value tried is 12 +
    // 2048 * 4 = 8204.
    for (UINT_PTR value = 4; misses < 2048; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++count;
            misses = 0;
        } else {
            ++misses;
        }
    }
    return count;
}

// GDI objects under Wine, which accepts a handle's table index without its generation bits;
// stock objects included, so only changes count.
long ProbedGdiObjectCount() {
    long count = 0;
    // Each index below 0x10000 is tried; GetObjectType returns 0 for anything that is not a live
    // object.
    for (UINT_PTR index = 1; index < 0x10000; ++index) {
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index))) ++count;
    }
    return count;
}

struct WindowTally {
    DWORD processId;
    long count;
};

// EnumChildWindows also visits children of children, so each descendant adds one.
BOOL CALLBACK CountChild(HWND, LPARAM context) {
    ++reinterpret_cast<WindowTally*>(context)->count;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM context) {
    auto* tally = reinterpret_cast<WindowTally*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // A window owned by another process is skipped together with its whole subtree.
    if (owner == tally->processId) {
        ++tally->count;
        EnumChildWindows(window, CountChild, context);
    }
    return TRUE;
}

long WindowCount() {
    WindowTally tally = {GetCurrentProcessId(), 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&tally));
    return tally.count;
}

} // namespace

ProcessCounters ReadOwnCounters() {
    ProcessCounters counters;
    HANDLE self = GetCurrentProcess();
    PROCESS_MEMORY_COUNTERS memory = {sizeof(memory)};
    if (GetProcessMemoryInfo(self, &memory, sizeof(memory))) counters.workingSetMiB = memory.WorkingSetSize / 1048576.0;
    DWORD handles = 0;
    // If the call fails or reports zero handles, probing is used instead.
    counters.handles = GetProcessHandleCount(self, &handles) && handles ? static_cast<long>(handles) : ProbedHandleCount();
    DWORD gdi = GetGuiResources(self, GR_GDIOBJECTS);
    // Zero from GetGuiResources is treated as "not supported" and triggers the probe.
    counters.gdiObjects = gdi ? static_cast<long>(gdi) : ProbedGdiObjectCount();
    counters.windows = WindowCount();
    counters.threads = ThreadCount(GetCurrentProcessId());
    return counters;
}
