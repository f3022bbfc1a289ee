/*
 * Initializes OLE for this thread at most once, and uninitializes only after a successful start.
 */
#include "framework/OleSession.h"

#include <ole2.h>

bool COleSession::Start() {
    if (!started_) started_ = SUCCEEDED(OleInitialize(nullptr));
    return started_;
}

void COleSession::Stop() {
    if (started_) OleUninitialize();
    started_ = false;
}
