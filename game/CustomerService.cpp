/*
 * Drives customer service for one game window. It loads the plug-in library from the program
 * folder once per process, calls its exports by name, and relays the plug-in's notifications to
 * the window thread. The plug-in's callback stores the newest chat address in a process-wide
 * hand-off under an SRW lock and posts WM_CSMESSAGE; OnMessage then takes that address, links a
 * chat if none is linked and starts the button blink. Attach has to come before SetUp, because
 * SetUp and the handlers do nothing without a window. The chat window and the failure report are
 * made through function pointers that tests can replace.
 */
#include "game/CustomerService.h"

#include <cstring>

#include "app/Messages.h"
#include "app/PlatformAddresses.h"
#include "game/PluginFiles.h"
#include "game/VipmsgWnd.h"
#include "net/CodePages.h"
#include "net/Utf8Codec.h"

namespace {

// The plug-in's exports; every one uses the C calling convention.
using NotifyFunction = void (*)(const char* text);
using InitFunction = int (*)(const char* host, const char* account, const char* channel, const char* p1,
                             const char* p4, const char* p2, const char* p5, const char* p3, const char* p6,
                             const char* product);
using OnGetLokFunction = void (*)(NotifyFunction notify);
using SetAccFunction = int (*)(const char* account, const char* channel, const char* topic, const char* p1);
using SetLnkFunction = const char* (*)(const char* account, const char* channel, const char* p0, const char* topic,
                                       const char* p1);

// A chat address longer than this is no address.
constexpr size_t kMaxAddressBytes = 4096;

// Loaded once for the process and never unloaded: the plug-in's own thread runs its code until exit.
HMODULE pluginModule = nullptr;

// Null until LoadPlugin succeeds, and null for a missing export too, so each caller checks the
// result before calling it.
template <typename Function>
Function PluginExport(const char* name) {
    if (!pluginModule) return nullptr;
    // The cast through void* turns the generic procedure address into the typed signature; the
    // call is only sound if that signature matches the export.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(pluginModule, name)));
}

// Where the plug-in's callback posts to. Made once and never destroyed, so that a callback during
// the process's exit still finds it; the lock keeps the handle and the text together.
struct NotificationHandOff {
    SRWLOCK lock = SRWLOCK_INIT;
    HWND target = nullptr;
    std::string address;
    // Set when an address arrived that the window has not taken yet; Attach, Detach and
    // TakeNotifiedAddress clear it.
    bool fresh = false;
};

NotificationHandOff& HandOff() {
    // The function-local static is initialised once, thread-safely, on first use from whichever
    // thread comes first.
    static NotificationHandOff* handOff = new NotificationHandOff;
    return *handOff;
}

// Scoped exclusive lock on the hand-off; it cannot be copied, so each acquire has exactly one
// release.
class HandOffLock {
public:
    HandOffLock() { AcquireSRWLockExclusive(&HandOff().lock); }
    ~HandOffLock() { ReleaseSRWLockExclusive(&HandOff().lock); }
    HandOffLock(const HandOffLock&) = delete;
    HandOffLock& operator=(const HandOffLock&) = delete;
};

std::wstring FromUtf8(const char* text) {
    std::wstring wide;
    // Null and undecodable text both give an empty string, which callers take as no address.
    if (!text || !DecodeUtf8Units(text, strnlen(text, kMaxAddressBytes + 1), wide)) return L"";
    return wide;
}

std::unique_ptr<CVipmsgWnd> MakeChatWindow(HWND gameWindow, const std::wstring& chatAddress, int showOnLoad) {
    return CVipmsgWnd::Create(gameWindow, chatAddress, showOnLoad);
}

void ShowFailureBox(HWND owner, const wchar_t* text) { MessageBoxW(owner, text, nullptr, MB_OK); }

// The active maker and reporter; the setters replace them, and null puts the defaults back.
CCustomerService::ChatWindowMaker chatWindowMaker = MakeChatWindow;
CCustomerService::FailureReport failureReport = ShowFailureBox;

} // namespace

void CCustomerService::SetChatWindowMaker(ChatWindowMaker make) { chatWindowMaker = make ? make : MakeChatWindow; }

void CCustomerService::SetFailureReport(FailureReport report) { failureReport = report ? report : ShowFailureBox; }

void CCustomerService::OnPluginNotification(const char* text) {
    try {
        HandOffLock lock;
        NotificationHandOff& handOff = HandOff();
        // Before Attach or after Detach no window is the target, so the notification is dropped.
        if (!handOff.target) return;
        // A null text still announces a message: the address the plug-in gave before stays.
        if (text) {
            const size_t length = strnlen(text, kMaxAddressBytes + 1);
            // A text of more than kMaxAddressBytes bytes leaves the old address and the fresh flag
            // as they were, yet the message is still posted.
            if (length <= kMaxAddressBytes) {
                handOff.address.assign(text, length);
                handOff.fresh = true;
            }
        }
        PostMessageW(handOff.target, WM_CSMESSAGE, 0, 0);
    } catch (...) {
        // Out of memory on the plug-in's thread: the message is lost, the process goes on.
    }
}

bool CCustomerService::PluginLoaded() { return pluginModule != nullptr; }

CCustomerService::~CCustomerService() { Detach(); }

void CCustomerService::Attach(HWND gameWindow, const std::wstring& programFolder) {
    window_ = gameWindow;
    programFolder_ = programFolder;
    HandOffLock lock;
    HandOff().target = gameWindow;
    // Clearing fresh drops any address that was meant for an earlier window.
    HandOff().fresh = false;
}

void CCustomerService::Detach() {
    if (window_) {
        HandOffLock lock;
        // The hand-off is cleared only while it still points at this window, so a service attached
        // to another window keeps its notifications.
        if (HandOff().target == window_) {
            HandOff().target = nullptr;
            HandOff().fresh = false;
        }
    }
    // KillTimer needs the handle, so it runs before window_ is cleared at the end.
    if (blinking_ && window_) KillTimer(window_, kBlinkTimerId);
    blinking_ = false;
    pending_ = false;
    CloseChatWindow();
    heartbeat_.Stop();
    window_ = nullptr;
}

bool CCustomerService::LoadPlugin() {
    if (!pluginModule) {
        pluginModule = LoadLibraryW((programFolder_ + kPluginLibrary).c_str());
        // A failed load leaves pluginModule null, so a later SetUp tries again. Once loaded, init
        // is still called on every call.
        if (!pluginModule) return false;
    }
    auto init = PluginExport<InitFunction>("init");
    if (!init) return false;
    const std::string host = WideToAnsi(GetPlatformHost(PlatformAddress::CustomerServiceHost));
    const int ready = init(host.c_str(), kServiceAccount, kServiceChannel, parts_[1].c_str(), parts_[4].c_str(),
                           parts_[2].c_str(), parts_[5].c_str(), parts_[3].c_str(), parts_[6].c_str(), kServiceProduct);
    // Only the low byte of init's result counts: 0x100 reads as not ready.
    return (ready & 0xFF) != 0;
}

void CCustomerService::SetUp(const std::wstring& text, int width, const SkinRect& bindButton) {
    if (!window_) return;
    ServiceParts parts;
    // A text that SplitServiceText rejects returns before anything changes, the heartbeat
    // included.
    if (!SplitServiceText(text, WideToAnsi, parts)) return;
    parts_ = std::move(parts);
    setUp_ = true;
    width_ = width;
    // When the plug-in fails to load, the texts are still kept and the heartbeat still starts, but
    // button_ stays as it was.
    if (LoadPlugin()) {
        auto ongetlok = PluginExport<OnGetLokFunction>("ongetlok");
        if (!ongetlok) {
            Report(kPluginFunctionMissing);
            return;
        }
        // From here on the plug-in may post WM_CSMESSAGE at any time.
        ongetlok(&CCustomerService::OnPluginNotification);
        button_ = ServiceButtonRect(width, bindButton);
        InvalidateCaption();
    }
    pending_ = false;
    StopBlink();
    // One heartbeat at a time: each set-up starts it afresh, also after a chat has stopped it.
    heartbeat_.Start(parts_[1], parts_[2], parts_[3]);
}

void CCustomerService::OnSize(int width, const SkinRect& bindButton) {
    width_ = width;
    if (setUp_) button_ = ServiceButtonRect(width, bindButton);
}

void CCustomerService::OnCsButtonClick() {
    if (!setUp_ || !window_) return;
    // A chat window that already exists is only shown again; no new link is requested.
    if (chat_) {
        if (chat_->m_hWnd) ::ShowWindow(chat_->m_hWnd, SW_SHOW);
        return;
    }
    auto setacc = PluginExport<SetAccFunction>("setacc");
    if (!setacc) {
        Report(kPluginFunctionMissing);
        return;
    }
    // A low byte of 0 means the plug-in refused, and nothing is linked.
    if ((setacc(kServiceAccount, kServiceChannel, kServiceTopic, parts_[1].c_str()) & 0xFF) == 0) return;
    Link(1);
}

bool CCustomerService::Link(int showFlag) {
    if (!window_) return false;
    auto setlnk = PluginExport<SetLnkFunction>("setlnk");
    if (!setlnk) return false;
    const char* address = setlnk(kServiceAccount, kServiceChannel, parts_[0].c_str(), kServiceTopic, parts_[1].c_str());
    // No address, no chat: a chat window on an empty address shows nothing.
    std::wstring wide = FromUtf8(address);
    if (wide.empty()) return false;
    chatAddress_ = std::move(wide);
    linked_ = true;
    // The window is opened later, by OnOpenChat through the message queue; showFlag travels in
    // wParam.
    PostMessageW(window_, WM_OPENCHAT, static_cast<WPARAM>(showFlag), 0);
    return true;
}

void CCustomerService::TakeNotifiedAddress() {
    std::string address;
    {
        HandOffLock lock;
        NotificationHandOff& handOff = HandOff();
        // An address aimed at another window, or one that was already taken, is left alone.
        if (handOff.target != window_ || !handOff.fresh) return;
        // Swapping holds the lock only briefly; decoding happens after the lock is released.
        address.swap(handOff.address);
        handOff.fresh = false;
    }
    std::wstring wide = FromUtf8(address.c_str());
    // An address that does not decode keeps the previous one.
    if (!wide.empty()) chatAddress_ = std::move(wide);
}

void CCustomerService::OnOpenChat(int showFlag) {
    if (!window_) return;
    if (chat_) {
        if (chat_->m_hWnd) ::ShowWindow(chat_->m_hWnd, SW_SHOW);
    } else {
        // The flag from Link, 1 after a click and 0 after a message, reaches the maker as
        // showOnLoad.
        chat_ = chatWindowMaker(window_, chatAddress_, showFlag);
    }
    // Opening also runs OnMessage, which sets pending_ and starts the blink; linked_ is already
    // true, so no second link happens.
    OnMessage();
}

void CCustomerService::OnMessage() {
    TakeNotifiedAddress();
    // A message before any set-up has no button to blink on.
    if (!setUp_ || !window_) return;
    pending_ = true;
    // The plug-in is called on this thread only: the chat is linked here, not on a worker.
    if (!linked_) {
        if (auto setacc = PluginExport<SetAccFunction>("setacc")) {
            setacc(kServiceAccount, kServiceChannel, kServiceTopic, parts_[1].c_str());
        }
        Link(0);
    }
    StartBlink();
}

void CCustomerService::OnCloseChat() {
    CloseChatWindow();
    pending_ = false;
    linked_ = false;
    StopBlink();
    // linked_ is now false, so the next message links again. The heartbeat stays stopped until the
    // next SetUp.
    heartbeat_.Stop();
}

void CCustomerService::OnServiceOffline() {
    pending_ = false;
    StopBlink();
}

void CCustomerService::StartBlink() {
    // A second message during a blink resets neither the frame nor the timer.
    if (blinking_) return;
    blinking_ = true;
    blinkFrame_ = 0;
    SetTimer(window_, kBlinkTimerId, kBlinkPeriodMs, nullptr);
    InvalidateButton();
}

void CCustomerService::StopBlink() {
    if (!blinking_) return;
    if (window_) KillTimer(window_, kBlinkTimerId);
    blinking_ = false;
    blinkFrame_ = 0;
    // The whole caption is repainted so that the button is drawn steady again, even if the blink
    // stopped on a hidden frame.
    InvalidateCaption();
}

void CCustomerService::OnBlinkTimer() {
    if (!pending_) {
        // A tick that comes after pending_ was cleared ends the blink.
        StopBlink();
        return;
    }
    // A hidden window (the boss key) keeps its frame: the blink goes on once it is shown again.
    if (!IsWindowVisible(window_)) return;
    blinkFrame_ = NextBlinkFrame(blinkFrame_);
    InvalidateButton();
}

bool CCustomerService::ButtonDrawn() const {
    // A zero or negative width means the button was never placed: before SetUp, or when the
    // plug-in failed to load.
    if (button_.Width() <= 0) return false;
    if (!pending_) return true;
    return blinking_ && BlinkFrameShowsButton(blinkFrame_);
}

void CCustomerService::InvalidateButton() {
    if (!window_) return;
    RECT r = {button_.left, button_.top, button_.right, button_.bottom};
    InvalidateRect(window_, &r, FALSE);
}

void CCustomerService::InvalidateCaption() {
    if (!window_) return;
    // The top 30 rows across the full width.
    RECT caption = {0, 0, width_, 30};
    InvalidateRect(window_, &caption, FALSE);
}

void CCustomerService::CloseChatWindow() {
    if (!chat_) return;
    // SendMessage closes the window synchronously while the object still exists; only then is the
    // object destroyed.
    if (chat_->m_hWnd) chat_->SendMessage(WM_CLOSE);
    chat_.reset();
}

void CCustomerService::Report(const wchar_t* text) { failureReport(window_, text); }
