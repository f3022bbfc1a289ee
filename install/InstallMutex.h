#pragma once
// One installation at a time: two first runs at once would interleave their writes to
// "static.ini" and each start an installed copy.
#include "framework/Handles.h"

enum class InstallTurn {
    Ours,          // no other installation ran: install
    AfterAnother,  // another installation ran meanwhile and has finished: it did the work
    OtherEnded,    // another installation ended without finishing: install
    Unavailable,   // waited too long, or no mutex: leave the installation to the other
};

class CInstallMutex {
public:
    // Waits up to timeoutMs for the per-session installation mutex.
    InstallTurn Acquire(unsigned long timeoutMs);
    ~CInstallMutex();

private:
    ScopedHandle mutex_;
    bool owned_ = false;
};

// True when a start should install after its turn came.
inline bool InstallsInTurn(InstallTurn turn) { return turn == InstallTurn::Ours || turn == InstallTurn::OtherEnded; }
