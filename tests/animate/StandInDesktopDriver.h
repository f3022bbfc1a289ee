#pragma once
// Starts the stand-in desktop (tools/desktop) of the animation tests and drives it with its
// WM_COPYDATA commands.
#include <windows.h>

#include <string>

#include "framework/Handles.h"

class StandInDesktopDriver {
public:
    // bits: 32 or 64; workerW puts the view into a "WorkerW" window.
    StandInDesktopDriver(int bits, bool workerW = false);
    ~StandInDesktopDriver();
    StandInDesktopDriver(const StandInDesktopDriver&) = delete;
    StandInDesktopDriver& operator=(const StandInDesktopDriver&) = delete;

    // The program of that bitness exists (the 64-bit one needs the 64-bit compiler).
    static bool Available(int bits);

    bool Running() const { return desktop_ != nullptr; }
    HWND Desktop() const { return desktop_; }
    DWORD ProcessId() const { return processId_; }

    // The command's answer; -2 when the desktop did not answer within a few seconds.
    LRESULT Command(const std::wstring& command);

    int Add(int x, int y, const std::wstring& label) { return static_cast<int>(Command(L"add " + std::to_wstring(x) + L" " + std::to_wstring(y) + L" " + label)) - 1; }
    bool Rename(int index, const std::wstring& label) { return Command(L"rename " + std::to_wstring(index) + L" " + label) == 1; }
    bool Move(int index, int x, int y) { return Command(L"move " + std::to_wstring(index) + L" " + std::to_wstring(x) + L" " + std::to_wstring(y)) == 1; }
    bool Delete(int index) { return Command(L"delete " + std::to_wstring(index)) == 1; }
    bool MoveView(int x, int y) { return Command(L"view " + std::to_wstring(x) + L" " + std::to_wstring(y)) == 1; }
    bool Hang(int ms) { return Command(L"hang " + std::to_wstring(ms)) == 1; }
    // The item's icon rectangle on the screen, as the desktop itself sees it; empty when unknown.
    RECT IconRect(int index);

    // Closes the desktop and waits for its process to end.
    void Stop();

private:
    ScopedHandle process_;
    DWORD processId_ = 0;
    HWND desktop_ = nullptr;
};

// The window of class "Flash_window" titled "MYiconAnimate" of the given process, or null.
HWND FindAnimationWindow(DWORD processId);
