/*
 * Drives modal windows from inside their own loops. A ModalScript starts a thread timer that runs
 * the next of its steps every 20 ms, and a step that returns false is tried again on a later tick.
 * The timer has no window, so it fires only while some message loop on this thread dispatches, and
 * a modal loop does. The thread_local pointer lets only one script run per thread. Once the
 * deadline passes, the script cancels the active window so that a stuck modal loop returns.
 */
#include "tests/win/ModalScript.h"

#include <string>

namespace {

// The script whose timer runs on this thread (tests run one script at a time).
thread_local ModalScript* running = nullptr;

// Carries MatchWindow's input and result through EnumThreadWindows' LPARAM; found stays nullptr
// when no window matches.
struct Search {
    const wchar_t* className;
    const wchar_t* text;
    HWND found;
};

// Skips hidden windows and other classes, and compares the title only when one is given; returning
// FALSE stops the enumeration at the first match.
BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (!IsWindowVisible(window) || lstrcmpW(name, search->className) != 0) return TRUE;
    if (search->text) {
        wchar_t title[256] = {};
        GetWindowTextW(window, title, 256);
        if (lstrcmpW(title, search->text) != 0) return TRUE;
    }
    search->found = window;
    return FALSE;
}

// Takes the first Static child with non-empty text, which skips an icon control that has no text.
BOOL CALLBACK FirstStaticText(HWND child, LPARAM param) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (lstrcmpiW(name, L"Static") != 0) return TRUE;
    wchar_t value[256] = {};
    if (GetWindowTextW(child, value, 256) == 0) return TRUE;
    *reinterpret_cast<std::wstring*>(param) = value;
    return FALSE;
}

} // namespace

ModalScript::ModalScript(std::vector<Step> steps, DWORD timeoutMs)
    : steps_(std::move(steps)), deadline_(GetTickCount() + timeoutMs) {
    running = this;
    // The timer is set last, after running points at the fully built script, so the first tick
    // never sees a half-made object.
    timer_ = SetTimer(nullptr, 0, 20, Tick);
}

ModalScript::~ModalScript() {
    if (timer_) KillTimer(nullptr, timer_);
    // Clearing running makes any tick still queued after destruction do nothing.
    running = nullptr;
}

void CALLBACK ModalScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (running) running->RunNext();
}

void ModalScript::RunNext() {
    // The signed difference keeps the deadline check right when GetTickCount wraps around.
    if (static_cast<LONG>(GetTickCount() - deadline_) > 0) {
        // Out of time: end whatever modal window is open.
        timedOut_ = true;
        // Moving next_ past the last step stops all later steps, and cancelling the active window
        // lets a blocked modal call return.
        next_ = steps_.size();
        HWND active = GetActiveWindow();
        if (active) PostMessageW(active, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    if (Finished()) return;
    // Counted before it runs: a step that opens a nested modal loop lets the next ones run meanwhile.
    size_t step = next_++;
    // The step is undone only if no nested tick moved next_ meanwhile. For example, if step 0 runs
    // a modal loop in which step 1 ran, next_ is 2, and a false from step 0 leaves it at 2.
    if (!steps_[step]() && next_ == step + 1) next_ = step;
}

// Finds only visible windows owned by this thread, which is where the test's modal windows live.
HWND FindThreadWindow(const wchar_t* className, const wchar_t* text) {
    Search search = {className, text, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring MessageBoxText(HWND box) {
    std::wstring text;
    EnumChildWindows(box, FirstStaticText, reinterpret_cast<LPARAM>(&text));
    return text;
}

void SendMouse(HWND window, UINT message, int x, int y) {
    // MK_LBUTTON is set only on a button press, as a real press reports it; every other message
    // carries no key flags.
    SendMessageW(window, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}
