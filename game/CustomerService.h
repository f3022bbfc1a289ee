#pragma once
// Customer service in the game window: the plug-in "ZARera_qv.dll" (loaded once,
// never unloaded), its notification callback, the blinking caption button, the chat window and the
// heartbeat. Owned by the game window, driven by its messages, used on its thread only; the
// plug-in's callback reaches the window through a locked hand-off that holds only its handle.
#include <windows.h>

#include <memory>
#include <string>

#include "game/CustomerServiceRules.h"
#include "game/Heartbeat.h"
#include "ui/SkinRect.h"

class CVipmsgWnd;

inline constexpr UINT_PTR kBlinkTimerId = 1003;
inline constexpr UINT kBlinkPeriodMs = 600;
inline constexpr wchar_t kPluginFunctionMissing[] = L"DLL函数寻找失败！";

class CCustomerService {
public:
    CCustomerService() = default;
    ~CCustomerService();
    CCustomerService(const CCustomerService&) = delete;
    CCustomerService& operator=(const CCustomerService&) = delete;

    // How the chat window is made; null restores CVipmsgWnd::Create. For tests.
    using ChatWindowMaker = std::unique_ptr<CVipmsgWnd> (*)(HWND gameWindow, const std::wstring& chatAddress,
                                                            int showOnLoad);
    static void SetChatWindowMaker(ChatWindowMaker make);
    // How a missing plug-in function is reported; null restores the message box. For tests.
    using FailureReport = void (*)(HWND owner, const wchar_t* text);
    static void SetFailureReport(FailureReport report);

    // From now on the plug-in's notifications are posted to this window.
    void Attach(HWND gameWindow, const std::wstring& programFolder);
    // Stops the blink and the heartbeat, closes the chat window and cuts the window off from the
    // plug-in's notifications. Called when the game window goes.
    void Detach();

    // The page's "ShowIM" text: takes the seven texts, starts the plug-in and places the button
    // (for a window `width` wide with that bind button), clears the waiting message and (re)starts
    // the heartbeat. A text without '|' changes nothing.
    void SetUp(const std::wstring& text, int width, const SkinRect& bindButton);
    // The window's new width: the button moves with it once the texts exist.
    void OnSize(int width, const SkinRect& bindButton);
    // A click on the button: brings the chat window up, or asks the plug-in for a chat.
    void OnCsButtonClick();
    // Asks the plug-in for the chat address and posts WM_OPENCHAT with showFlag; false when the
    // plug-in has no "setlnk" or gives no address.
    bool Link(int showFlag);

    // The game window's messages for customer service.
    void OnOpenChat(int showFlag); // WM_OPENCHAT
    void OnMessage();              // WM_CSMESSAGE
    void OnCloseChat();            // WM_CLOSECHAT
    void OnServiceOffline();       // the chat page reports the service offline
    void OnBlinkTimer();           // kBlinkTimerId

    // State, for painting, the mouse and the tests.
    bool IsSetUp() const { return setUp_; }
    bool Pending() const { return pending_; }
    bool Linked() const { return linked_; }
    bool Blinking() const { return blinking_; }
    int BlinkFrame() const { return blinkFrame_; }
    const SkinRect& Button() const { return button_; }
    // The button is drawn: shown while no message waits, on every other frame while one does.
    bool ButtonDrawn() const;
    const ServiceParts& Parts() const { return parts_; }
    const std::wstring& ChatAddress() const { return chatAddress_; }
    CVipmsgWnd* ChatWindow() const { return chat_.get(); }
    bool HeartbeatRunning() const { return heartbeat_.Running(); }

    // The callback given to the plug-in ("ongetlok"). Any thread, any time, even after the game
    // window has gone; text (UTF-8) may be null.
    static void OnPluginNotification(const char* text);
    // The plug-in has been loaded in this process (it stays loaded).
    static bool PluginLoaded();

private:
    bool LoadPlugin();
    void TakeNotifiedAddress();
    void StartBlink();
    void StopBlink();
    void InvalidateButton();
    void InvalidateCaption();
    void CloseChatWindow();
    void Report(const wchar_t* text);

    HWND window_ = nullptr;
    std::wstring programFolder_;
    bool setUp_ = false;
    ServiceParts parts_;
    SkinRect button_{};
    int width_ = 0;
    bool pending_ = false;
    bool linked_ = false;
    bool blinking_ = false;
    int blinkFrame_ = 0;
    std::wstring chatAddress_;
    std::unique_ptr<CVipmsgWnd> chat_;
    CHeartbeat heartbeat_;
};
