#pragma once
#include <windows.h>

// OLE for the calling thread, started once and ended by Stop or the destructor.
class COleSession {
public:
    COleSession() = default;
    ~COleSession() { Stop(); }
    COleSession(const COleSession&) = delete;
    COleSession& operator=(const COleSession&) = delete;

    bool Start();
    void Stop();

private:
    bool started_ = false;
};
