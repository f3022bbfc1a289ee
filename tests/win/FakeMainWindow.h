#pragma once
// A stand-in for the main window in window tests: a hidden top-level window that records the
// messages the client's windows send or post to it, with state the test sets. It publishes itself
// as the process's main window for its lifetime.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "framework/Wnd.h"
#include "ui/MainWindowState.h"

class FakeMainWindow : public CWnd, public IMainWindow {
public:
    struct Received {
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
    };

    FakeMainWindow() {
        RegisterWindowClass(L"MorvaneFakeMainWindow");
        CreateEx(0, L"MorvaneFakeMainWindow", L"fake main", WS_POPUP, RECT{0, 0, 10, 10}, nullptr);
        PublishMainWindow(this);
    }
    ~FakeMainWindow() override {
        if (TheMainWindow() == this) PublishMainWindow(nullptr);
    }

    HWND Handle() const override { return m_hWnd; }
    MainWindowState& State() override { return state; }
    void ToggleVisible() override { ++toggles; }
    bool ClientExeExists(const std::wstring& name) const override { return existing.count(name) > 0; }
    bool IsInstallRecorded(const std::wstring& key) override { return recorded.count(key) > 0; }
    void RecordInstall(const std::wstring& key) override { recorded.insert(key); }
    void MarkRegistered() override { ++registered; }

    // The messages of the client's own range (WM_USER and above) and WM_CLOSE, in order.
    int Count(UINT message) const {
        int count = 0;
        for (const Received& r : received) count += r.message == message;
        return count;
    }

    MainWindowState state;
    std::vector<Received> received;
    std::set<std::wstring> existing;
    std::set<std::wstring> recorded;
    int toggles = 0;
    int registered = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message >= WM_USER || message == WM_CLOSE) {
            received.push_back({message, wparam, lparam});
            return 0; // WM_CLOSE is recorded, not carried out
        }
        return Default(message, wparam, lparam);
    }
};
