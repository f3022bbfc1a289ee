#pragma once
#include <windows.h>

#include <cstdint>

// GDI+ for the process: GdiplusStartup once, GdiplusShutdown with the saved token.
class CGdiplusSession {
public:
    CGdiplusSession() = default;
    ~CGdiplusSession() { Stop(); }
    CGdiplusSession(const CGdiplusSession&) = delete;
    CGdiplusSession& operator=(const CGdiplusSession&) = delete;

    bool Start();
    void Stop();
    bool IsStarted() const { return token_ != 0; }

private:
    ULONG_PTR token_ = 0;
};
