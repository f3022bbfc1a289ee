#pragma once
// What a leak shows in: working set, kernel handles, GDI objects, windows and threads of a process.
#include <windows.h>

struct ProcessCounters {
    double workingSetMiB = -1;
    long handles = -1;
    long gdiObjects = -1;
    long windows = -1;
    long threads = -1;
};

// The counters of the calling process. Where Wine gives nothing (GetGuiResources, the handle count)
// they are counted by probing: handle values are tried one after another, as both systems hand out
// the lowest free ones.
ProcessCounters ReadOwnCounters();
