#pragma once
// The game window: a borderless, skinned, resizable top-level window with a 30-pixel caption of our
// own (logo, server name, bind-account button, clear-cache, boss-key and window buttons) over the
// game page. The main window makes and closes it; the player leaves it through the main window
// (WM_BACKTOPORTAL), so the main window never holds a destroyed game window.
#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "framework/ComPtr.h"
#include "framework/GdiplusHandles.h"
#include "framework/Wnd.h"
#include "game/CustomerService.h"
#include "game/GameWindowRules.h"
#include "web/WebBrowser.h"

class CJihuoWnd;
class CWebCtrlInterFace;
class IMainWindow;

inline constexpr UINT kGameBrowserId = 120;
inline constexpr UINT_PTR kBindTimerId = 1001;
inline constexpr UINT_PTR kSpinnerTimerId = 1002;
// Posted by the cache-clearing worker when its work is done.
inline constexpr UINT kClearingDoneMessage = WM_APP + 1;
// Posted to itself to follow a "client://loadgame" address outside the browser's event.
inline constexpr UINT kRedirectMessage = WM_APP + 2;

inline constexpr wchar_t kLeaveQuestion[] = L"确定要退出当前正在玩的游戏吗？";
inline constexpr wchar_t kLeaveCaption[] = L"退出提示";

// The skin images of the game window, loaded at creation, freed with the window.
struct GameImages {
    GdipImage background, logo, exit, clearCache, clearing, spinner, bossKey, minimize, maximize, restore,
        close, bind, serviceHover, service;
};

class CViduzGame : public CWnd, private IBrowserEvents {
public:
    explicit CViduzGame(IMainWindow& main);
    ~CViduzGame() override;

    // Makes the window, hidden, with its browser on the main state's gameUrl. False, with no window
    // left, when the window or its browser cannot be made.
    bool Create();

    // Asks whether to leave the game; true on OK. Tests answer it themselves.
    using LeaveQuestion = bool (*)(HWND owner);
    void SetLeaveQuestion(LeaveQuestion ask) { askLeave_ = ask; }
    // Where maximizing puts the window: the work area by default. Tests supply one of their own.
    using WorkAreaSource = RECT (*)();
    static void SetWorkAreaSource(WorkAreaSource source);

    BOOL PreTranslateMessage(MSG* message) override;

    // The page's "ShowIM" text, handed over by the main window: sets up customer service.
    void SetUpCustomerService(const std::wstring& text);
    CCustomerService& CustomerService() { return service_; }

    // What the window shows, for the tests.
    const GameButtons& Buttons() const { return buttons_; }
    const std::array<int, kGameButtonCount>& ButtonStates() const { return states_; }
    const SkinRect& BindButton() const { return bindButton_; }
    int BindFrame() const { return bindFrame_; }
    bool BindAnimating() const { return bindPhase_ == BindPhase::Animate; }
    bool IsClearing() const { return clearing_; }
    int SpinnerFrame() const { return spinnerFrame_; }
    CJihuoWnd* ActivationPopup() const { return activation_.get(); }
    CWebBrowser& Browser() { return browser_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
    // Makes the browser control in the window; false when there is none to have.
    virtual bool CreateBrowser(const RECT& rect);

private:
    enum class BindPhase { Off, Start, WaitVisible, Animate };

    // Creation and teardown.
    bool OnCreate();
    void TearDown();
    void LayOut(int width, int height);
    void MoveToWorkArea();

    // Caption and mouse (ViduzGameCaption.cpp).
    void OnMouseMove(int x, int y);
    void OnLeftButtonDown(int x, int y);
    void OnLeftButtonUp(int x, int y);
    void ToggleMaximize();
    void AskToLeave();
    void OpenActivationPopup();
    void CloseActivationPopup();
    void StartClearing();
    void InvalidateButton(int button);
    void ShowTooltip(const std::wstring& text);

    // Frame (ViduzGameCaption.cpp).
    LRESULT OnNcHitTest(LPARAM lparam);
    bool OnSetCursor(int hit);
    LRESULT OnSysCommand(WPARAM wparam, LPARAM lparam);

    // Animations (ViduzGameCaption.cpp).
    void OnBindTimer();
    void StopBindAnimation();
    void OnSpinnerTimer();

    // Painting (ViduzGamePaint.cpp).
    void LoadImages();
    void Paint();

    // The page (ViduzGamePage.cpp).
    void OnBeforeNavigate2(IDispatch* frame, const std::wstring& url, bool& cancel) override;
    void OnDocumentComplete(IDispatch* frame, const std::wstring& url) override;
    void OnNewWindow3(const std::wstring& url, const std::wstring& referrer, DWORD flags, bool& cancel) override;
    bool ReportRightClick(const MSG& message);
    void ReloadGame();

    IMainWindow& main_;
    LeaveQuestion askLeave_;
    CWebBrowser browser_;
    ComPtr<IWebBrowser2> webBrowser_;
    CWebCtrlInterFace* host_ = nullptr; // one reference, ours
    GameImages images_;
    GdipFontFamily fontFamily_;
    GdipFont font_;
    HWND tooltip_ = nullptr;
    std::wstring tooltipText_;
    std::unique_ptr<CJihuoWnd> activation_;
    std::wstring pendingRedirect_;

    int width_ = 0, height_ = 0;
    GameButtons buttons_{};
    std::array<int, kGameButtonCount> states_{}; // 0 normal, 1 hover, 2 pressed
    int hover_ = 0;                              // hover index: button + 1, 0 none
    bool trackingLeave_ = false;
    SkinRect bindButton_ = kHiddenBindButton;
    BindPhase bindPhase_ = BindPhase::Off;
    int bindFrame_ = 0;
    bool clearing_ = false;
    int spinnerFrame_ = -1; // -1: the spinner is not running
    bool adjustingSize_ = false;
    CCustomerService service_;
};

// The game window of this process, or null.
CViduzGame* TheGameWindow();
