#pragma once
// Drives a modal window from inside its own message loop: a thread timer runs the steps of a script
// one per tick while the modal loop (or a message box nested in it) pumps. A step answers false to be
// tried again at the next tick (waiting for a window), true when it is done. A script that has not
// finished in time closes what is open, so that a failing test never hangs in a modal loop.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class ModalScript {
public:
    using Step = std::function<bool()>;

    explicit ModalScript(std::vector<Step> steps, DWORD timeoutMs = 15000);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    bool Finished() const { return next_ >= steps_.size(); }
    bool TimedOut() const { return timedOut_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void RunNext();

    std::vector<Step> steps_;
    size_t next_ = 0;
    DWORD deadline_;
    bool timedOut_ = false;
    UINT_PTR timer_ = 0;
};

// The visible top-level window of this thread with the given window class and, when given, text.
HWND FindThreadWindow(const wchar_t* className, const wchar_t* text = nullptr);
// The message box's own text (its static control), empty when none is found.
std::wstring MessageBoxText(HWND box);
// A mouse message with client coordinates, sent to the window.
void SendMouse(HWND window, UINT message, int x, int y);
