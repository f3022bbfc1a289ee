#pragma once
// The portal window: the borderless skinned hub of the running client. It owns the portal pop-up
// over its browser area, the tray icon, the boss key and the settings kept while the client runs,
// and answers the messages of the pages, the game window and the downloads.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/Wnd.h"
#include "ui/MainSkin.h"
#include "ui/MainWindowState.h"

class CClientDownloads;
class CNewUserActionStat;

// What tests and measurements replace; the client leaves all of it empty.
struct MainWndSeams {
    // Answers the exit question instead of the message box; true for OK.
    std::function<bool()> askExit;
    // Answers the network-alive query.
    std::function<bool()> networkAlive;
    // Called with every frame of the skin (see CMainSkin::frameObserver).
    std::function<void(const uint32_t* pixels, int width, int height)> frameObserver;
    // The folder of "static.ini" and of downloaded clients instead of the executable's own (ends
    // with a backslash).
    std::wstring programFolder;
};

class CMainWnd : public CWnd, public IMainWindow {
public:
    // Creates the window for every start mode but the windowless one (0). Allocate it with new: the
    // object deletes itself once its window is gone; one whose window could not be made (no handle)
    // is deleted by its creator.
    explicit CMainWnd(int startMode, MainWndSeams seams = {});
    ~CMainWnd() override;

    // IMainWindow
    HWND Handle() const override { return m_hWnd; }
    MainWindowState& State() override { return state_; }
    void ToggleVisible() override;
    bool ClientExeExists(const std::wstring& name) const override;
    bool IsInstallRecorded(const std::wstring& key) override;
    void RecordInstall(const std::wstring& key) override;
    void MarkRegistered() override;

    BOOL PreTranslateMessage(MSG* message) override;

    HoverFlags Hover() const { return hover_; }
    bool NetworkAlive() const { return networkAlive_; }
    bool ExitRequested() const { return exitRequested_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
    void PostNcDestroy() override;

private:
    // Keeps the object alive while a handler runs that may destroy the window; the last one out
    // deletes an object whose window went meanwhile.
    class Busy;

    LRESULT Dispatch(UINT message, WPARAM wparam, LPARAM lparam);
    int OnCreate();
    void OnMouseMove(LPARAM lparam);
    void OnLButtonUp(LPARAM lparam);
    void OnTimer(UINT_PTR id);
    void OnClose();
    void OnShowWindow(bool show);
    void OnCommand(UINT command);
    void OnTrayNotify(LPARAM mouseMessage);
    void OnOpenGame();
    void OnBackToPortal();
    void RaisePortalWindow();

    void ReadSettings();
    void SaveSettings();
    void StampFirstRunDate();
    void CreatePortalWindow();
    void PlacePortalWindow();
    void UpdateSkin();
    // Asks "确定要退出吗？" unless the question is already open; true for OK while the window still exists.
    bool ConfirmExit();
    bool QueryNetwork();
    // The window the tray and the boss key act on: the game window while it exists, else this one.
    HWND FrontWindow() const;

    int startMode_;
    MainWndSeams seams_;
    MainWindowState state_;
    CMainSkin skin_;
    HICON icon_ = nullptr;
    HoverFlags hover_ = 0;
    bool portalCreatedEarly_;
    bool networkAlive_ = false;
    bool exitRequested_ = false;
    bool exitQuestionOpen_ = false;
    std::wstring exePath_;
    std::unique_ptr<CClientDownloads> downloads_;
    std::unique_ptr<CNewUserActionStat> actionStats_;
    int busyDepth_ = 0;
    bool windowGone_ = false;
};

// Creates the main window object for a start mode; null for the windowless mode (the desktop-icon
// animation needs no main window) and when the window cannot be made.
CWnd* CreateMainWindow(int startMode);
