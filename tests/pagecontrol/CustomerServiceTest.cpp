// Customer service in the game window with our plug-in against the stand-in platform: the portal
// page's "ShowIM", the plug-in files, the button, a queued message reaching the plug-in's callback,
// the blink, the click that opens the chat, and closing the game window while all of it runs.
#include <gtest/gtest.h>

#include <mshtml.h>
#include <wininet.h>

#include <string>
#include <utility>
#include <vector>

#include "app/Messages.h"
#include "framework/ComSupport.h"
#include "framework/GdiplusSession.h"
#include "framework/OleControlHost.h"
#include "framework/OleSession.h"
#include "game/GameLauncher.h"
#include "game/PluginFiles.h"
#include "game/ViduzGame.h"
#include "game/VipmsgWnd.h"
#include "net/CodePages.h"
#include "tests/pagecontrol/PageElements.h"
#include "tests/win/FakeMainWindow.h"
#include "tests/win/HttpTestServer.h"
#include "tests/win/TestSupport.h"
#include "web/WebDlg.h"

namespace {

constexpr DWORD kLoadTimeoutMs = 30000;
// The plug-in polls twice a second; a message is announced well within this.
constexpr DWORD kMessageTimeoutMs = 10000;

struct ChatRequest {
    std::wstring address;
    int showOnLoad;
};
std::vector<ChatRequest> chatRequests;
std::unique_ptr<CVipmsgWnd> RecordChatRequest(HWND, const std::wstring& address, int showOnLoad) {
    chatRequests.push_back({address, showOnLoad});
    return nullptr;
}

// A chat window without a window of its own: it stands for an open chat.
class OpenChat : public CVipmsgWnd {};
int openChatsMade = 0;
std::unique_ptr<CVipmsgWnd> MakeOpenChat(HWND, const std::wstring& address, int showOnLoad) {
    chatRequests.push_back({address, showOnLoad});
    ++openChatsMade;
    return std::make_unique<OpenChat>();
}

std::vector<std::wstring> failures;
void RecordFailure(HWND, const wchar_t* text) { failures.push_back(text); }

// A plain GET, as a test or a person at the platform's side sends it.
std::string Fetch(const std::wstring& url) {
    std::string body;
    HINTERNET session = InternetOpenW(L"test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!session) return body;
    if (HINTERNET request = InternetOpenUrlW(session, url.c_str(), nullptr, 0,
                                             INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0)) {
        char buffer[1024];
        DWORD read = 0;
        while (InternetReadFile(request, buffer, sizeof(buffer), &read) && read) body.append(buffer, read);
        InternetCloseHandle(request);
    }
    InternetCloseHandle(session);
    return body;
}

// The pixels of a part of a window, as it shows them.
std::vector<DWORD> Pixels(HWND window, const SkinRect& r) {
    UpdateWindow(window);
    return WindowPixels(window, RECT{r.left, r.top, r.right, r.bottom});
}

class CustomerServiceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Available()) << "no stand-in platform: MORVANE_PLATFORM_SERVER names none";
        main.state.uid = L"50001234"; // the portal page asks for customer service for this user
        // The stand-in platform is the platform, its customer-service server too.
        SetEnvironmentVariableW(L"KIV_PLATFORM_HOST", server.HostAndPort().c_str());
        ASSERT_TRUE(ole.Start());
        ASSERT_TRUE(gdiplus.Start());
        main.state.programFolder = scratch.Path();
        main.state.gameUrl = server.Url(L"/game/play/?server=7");
        main.state.serverName = L"双线七区";
        main.state.maximized = 0;
        main.state.bindDone = 1;
        chatRequests.clear();
        failures.clear();
        CCustomerService::SetChatWindowMaker(RecordChatRequest);
        CCustomerService::SetFailureReport(RecordFailure);
    }
    void TearDown() override {
        CloseGameWindow(main);
        if (ThePortalWindow()) ThePortalWindow()->Close();
        CCustomerService::SetChatWindowMaker(nullptr);
        CCustomerService::SetFailureReport(nullptr);
        SetEnvironmentVariableW(L"KIV_PLATFORM_HOST", nullptr);
        Pump(50);
    }

    CViduzGame* OpenGame() {
        if (!OpenGameWindow(main)) return nullptr;
        CViduzGame* game = TheGameWindow();
        Pump(100);
        return game;
    }

    // Waits until the plug-in has taken every message queued for the user.
    bool Send(const std::string& user, const std::string& text) {
        return Fetch(server.Url(L"/cs/send?userid=" + std::wstring(user.begin(), user.end()) + L"&text=" +
                                std::wstring(text.begin(), text.end()))) == "queued";
    }

    std::wstring ChatAddress(const std::wstring& user) {
        return server.Url(L"/chat/?userid=" + user + L"&account=73105824");
    }

    // The portal pop-up's browser and the onclick text of the element with the given id.
    ComPtr<IWebBrowser2> PortalBrowser() {
        ComPtr<IWebBrowser2> browser;
        CWebDlg* dialog = ThePortalWindow();
        auto* host = dialog ? dynamic_cast<COleControlHost*>(CWnd::FromHandle(GetDlgItem(dialog->m_hWnd, 119))) : nullptr;
        if (host && host->GetControlUnknown()) {
            host->GetControlUnknown()->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
        }
        return browser;
    }
    std::wstring OnClickOf(const wchar_t* id) {
        ComPtr<IHTMLElement> element = ElementById(PortalBrowser().Get(), id);
        if (!element) return L"";
        VARIANT value;
        VariantInit(&value);
        BSTR name = SysAllocString(L"onclick");
        element->getAttribute(name, 0, &value);
        SysFreeString(name);
        std::wstring text = V_VT(&value) == VT_BSTR && V_BSTR(&value) ? V_BSTR(&value) : L"";
        VariantClear(&value);
        return text;
    }
    bool Navigate(const std::wstring& url) {
        ComPtr<IWebBrowser2> browser = PortalBrowser();
        if (!browser) return false;
        VARIANT address, empty;
        VariantInit(&address);
        VariantInit(&empty);
        V_VT(&address) = VT_BSTR;
        V_BSTR(&address) = SysAllocString(url.c_str());
        HRESULT hr = browser->Navigate2(&address, &empty, &empty, &empty, &empty);
        VariantClear(&address);
        return SUCCEEDED(hr);
    }

    // The portal page's own "联系客服" button, as the player presses it: the text reaches imText.
    bool PressPortalServiceButton() {
        ShowWindow(main.m_hWnd, SW_SHOWNOACTIVATE);
        CWebDlg* dialog = CWebDlg::Open(main.m_hWnd, L"ns");
        if (!dialog) return false;
        std::wstring onclick;
        if (!PumpUntil([&] { return !(onclick = OnClickOf(L"im")).empty(); }, kLoadTimeoutMs)) return false;
        if (!Navigate(L"javascript:" + onclick)) return false;
        return PumpUntil([&] { return main.Count(WM_SHOWIM) == 1; }, 5000);
    }

    HttpTestServer server{L"MORVANE_PLATFORM_SERVER"};
    COleSession ole;
    CGdiplusSession gdiplus;
    FakeMainWindow main;
    ScratchFolder scratch;
};

// First in this file: it needs a process in which the plug-in has not been loaded yet.
TEST_F(CustomerServiceTest, WithoutThePluginTheButtonComesWithTheNextSizeAndReportsTheMissingFunction) {
    if (CCustomerService::PluginLoaded()) GTEST_SKIP() << "the plug-in was loaded by an earlier test";
    CViduzGame* game = OpenGame(); // the folder holds no plug-in
    ASSERT_TRUE(game);
    CCustomerService& service = game->CustomerService();
    game->SetUpCustomerService(L"kefu|50001230|mrvn|7|a|b|c|");
    EXPECT_TRUE(service.IsSetUp());
    EXPECT_EQ(service.Button().Width(), 0);
    EXPECT_FALSE(service.ButtonDrawn());

    RECT window = {};
    GetWindowRect(game->m_hWnd, &window);
    SetWindowPos(game->m_hWnd, nullptr, 0, 0, 1200, window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_EQ(service.Button(), (SkinRect{1200 - 410, 3, 1200 - 410 + 82, 28}));
    EXPECT_EQ(game->Buttons()[kServiceButton], service.Button());
    POINT centre = {service.Button().left + 40, 12};
    game->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(WideToUtf8(failures[0]), WideToUtf8(kPluginFunctionMissing));
    EXPECT_TRUE(chatRequests.empty());
}

TEST_F(CustomerServiceTest, APortalRequestBringsAButtonThatBlinksForAMessageAndOpensTheChat) {
    ASSERT_TRUE(EnsurePluginFiles(main.state.programFolder)); // what the main window does at its creation
    ASSERT_TRUE(PressPortalServiceButton());
    const std::wstring text = main.state.imText;
    ASSERT_EQ(WideToUtf8(text), WideToUtf8(L"kefu|50001234|mrvn|7|玩家|双线一区|vip0|"));
    ThePortalWindow()->Close();

    // Opened after the request, the game window sets customer service up itself; a set-up through
    // the main window's WM_SHOWIM is the same call.
    main.state.imText.clear();
    CViduzGame* game = OpenGame();
    ASSERT_TRUE(game);
    CCustomerService& service = game->CustomerService();
    EXPECT_FALSE(service.IsSetUp());
    const SkinRect place = ServiceButtonRect(game->Width(), kHiddenBindButton);
    const std::vector<DWORD> background = Pixels(game->m_hWnd, place);
    game->SetUpCustomerService(text);
    EXPECT_EQ(service.Parts()[1], "50001234");
    EXPECT_EQ(service.Parts()[6], "vip0");
    ASSERT_EQ(service.Button(), place);
    EXPECT_EQ(place.left, game->Width() - 410);
    const std::vector<DWORD> button = Pixels(game->m_hWnd, place);
    EXPECT_NE(button, background) << "the button is drawn";
    EXPECT_FALSE(service.Pending());

    ASSERT_TRUE(Send("50001234", "您好"));
    ASSERT_TRUE(PumpRoutedUntil([&] { return service.Pending() && service.Blinking(); }, kMessageTimeoutMs));
    // The first message links the chat at once: the chat window is made hidden on the plug-in's address.
    ASSERT_TRUE(PumpRoutedUntil([&] { return chatRequests.size() == 1; }, 2000));
    EXPECT_EQ(WideToUtf8(chatRequests[0].address), WideToUtf8(ChatAddress(L"50001234")));
    EXPECT_EQ(chatRequests[0].showOnLoad, 0);
    EXPECT_TRUE(service.Linked());

    // The blink: the button on even frames, the bare caption on odd ones.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(PumpRoutedUntil([&] { return service.BlinkFrame() % 2 == 1; }, 3000));
        EXPECT_EQ(Pixels(game->m_hWnd, place), background) << round;
        ASSERT_TRUE(PumpRoutedUntil([&] { return service.BlinkFrame() % 2 == 0; }, 3000));
        EXPECT_EQ(Pixels(game->m_hWnd, place), button) << round;
    }

    // A click asks the plug-in again and opens the chat to be shown.
    POINT centre = {place.left + 40, 12};
    game->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    ASSERT_TRUE(PumpRoutedUntil([&] { return chatRequests.size() == 2; }, 2000));
    EXPECT_EQ(WideToUtf8(chatRequests[1].address), WideToUtf8(ChatAddress(L"50001234")));
    EXPECT_EQ(chatRequests[1].showOnLoad, 1);
    EXPECT_TRUE(failures.empty());

    // The chat closes: no message waits, the chat is no longer linked, the button stays.
    game->SendMessage(WM_CLOSECHAT);
    EXPECT_FALSE(service.Pending());
    EXPECT_FALSE(service.Blinking());
    EXPECT_FALSE(service.Linked());
    EXPECT_EQ(Pixels(game->m_hWnd, place), button);

    // The chat page's "offline" report also ends the blink.
    ASSERT_TRUE(Send("50001234", "again"));
    ASSERT_TRUE(PumpRoutedUntil([&] { return service.Blinking(); }, kMessageTimeoutMs));
    game->SendMessage(kServiceOfflineMessage);
    EXPECT_FALSE(service.Pending());
    EXPECT_FALSE(service.Blinking());
}

TEST_F(CustomerServiceTest, AGameWindowOpenedAfterThePagesRequestIsSetUpAtOnce) {
    ASSERT_TRUE(EnsurePluginFiles(main.state.programFolder));
    main.state.imText = L"kefu|50001236|mrvn|7|a|b|c|";
    CViduzGame* game = OpenGame();
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->CustomerService().IsSetUp());
    EXPECT_EQ(game->CustomerService().Parts()[1], "50001236");
    EXPECT_EQ(game->CustomerService().Button().left, game->Width() - 410);
}

TEST_F(CustomerServiceTest, TheButtonFollowsTheWidthAndTheBindButton) {
    ASSERT_TRUE(EnsurePluginFiles(main.state.programFolder));
    main.state.bindDone = 0;
    CViduzGame* game = OpenGame();
    ASSERT_TRUE(game);
    game->SetUpCustomerService(L"kefu|50001231|mrvn|7|a|b|c|");
    EXPECT_EQ(game->CustomerService().Button().left, game->Width() - 555);
    RECT window = {};
    GetWindowRect(game->m_hWnd, &window);
    SetWindowPos(game->m_hWnd, nullptr, 0, 0, 1100, window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(game->CustomerService().Button(), (SkinRect{1100 - 555, 3, 1100 - 555 + 82, 28}));
    // A text without '|' changes nothing.
    game->SetUpCustomerService(L"kefu");
    EXPECT_EQ(game->CustomerService().Parts()[1], "50001231");
}

TEST_F(CustomerServiceTest, NullTextsFromThePluginChangeNothingButTheWaitingMessage) {
    ASSERT_TRUE(EnsurePluginFiles(main.state.programFolder));
    CViduzGame* game = OpenGame();
    ASSERT_TRUE(game);
    CCustomerService& service = game->CustomerService();
    game->SetUpCustomerService(L"kefu|50001232|mrvn|7|a|b|c|");
    CCustomerService::OnPluginNotification(nullptr);
    ASSERT_TRUE(PumpRoutedUntil([&] { return service.Pending(); }, 2000));
    ASSERT_TRUE(PumpRoutedUntil([&] { return chatRequests.size() == 1; }, 2000));
    const std::wstring address = service.ChatAddress();
    EXPECT_EQ(WideToUtf8(address), WideToUtf8(ChatAddress(L"50001232")));
    CCustomerService::OnPluginNotification(nullptr);
    Pump(100);
    EXPECT_EQ(service.ChatAddress(), address);

    // Without a user id the plug-in gives no chat address: nothing opens.
    game->SendMessage(WM_CLOSECHAT);
    game->SetUpCustomerService(L"kefu||mrvn|7|a|b|c|");
    EXPECT_FALSE(service.Link(1));
    Pump(100);
    EXPECT_EQ(chatRequests.size(), 1u);
    EXPECT_FALSE(service.Linked());
}

TEST_F(CustomerServiceTest, AClickWhileTheChatIsOpenOnlyBringsItUp) {
    ASSERT_TRUE(EnsurePluginFiles(main.state.programFolder));
    CCustomerService::SetChatWindowMaker(MakeOpenChat);
    openChatsMade = 0;
    CViduzGame* game = OpenGame();
    ASSERT_TRUE(game);
    CCustomerService& service = game->CustomerService();
    game->SetUpCustomerService(L"kefu|50001238|mrvn|7|a|b|c|");
    const POINT centre = {service.Button().left + 40, 12};
    game->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    ASSERT_TRUE(PumpRoutedUntil([&] { return service.ChatWindow() != nullptr; }, 2000));
    EXPECT_EQ(chatRequests[0].showOnLoad, 1);

    service.Link(1); // WM_OPENCHAT with a chat open shows it instead of making another
    game->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    Pump(200);
    EXPECT_EQ(openChatsMade, 1);

    // The chat closes through the game window, which forgets it; the next click makes a new one.
    game->SendMessage(WM_CLOSECHAT);
    EXPECT_EQ(service.ChatWindow(), nullptr);
    game->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    EXPECT_TRUE(PumpRoutedUntil([&] { return openChatsMade == 2; }, 2000));
}

// With the real chat window: the first message makes it hidden on the plug-in's address, a click
// shows it with the chat page's header, and its close ends the blink and the heartbeat.
TEST_F(CustomerServiceTest, TheChatOpensOverTheGameWindowAndItsCloseStopsTheHeartbeat) {
    ASSERT_TRUE(EnsurePluginFiles(main.state.programFolder));
    CCustomerService::SetChatWindowMaker(nullptr);
    CViduzGame* game = OpenGame();
    ASSERT_TRUE(game);
    CCustomerService& service = game->CustomerService();
    game->SetUpCustomerService(L"kefu|50001237|mrvn|7|a|b|c|");
    EXPECT_TRUE(PumpRoutedUntil([&] { return service.HeartbeatRunning(); }, 2000));
    ASSERT_TRUE(Send("50001237", "hello"));
    ASSERT_TRUE(PumpRoutedUntil([&] { return service.ChatWindow() != nullptr; }, kMessageTimeoutMs));
    CVipmsgWnd* chat = service.ChatWindow();
    EXPECT_EQ(GetParent(chat->m_hWnd), game->m_hWnd);
    EXPECT_TRUE(service.Blinking());

    const POINT centre = {service.Button().left + 40, 12};
    game->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    EXPECT_TRUE(PumpRoutedUntil([&] { return IsWindowVisible(chat->m_hWnd) != FALSE; }, 2000));
    EXPECT_EQ(service.ChatWindow(), chat) << "the open chat is shown, not made again";
    // The chat page names the agent in the header once it has loaded.
    EXPECT_TRUE(PumpRoutedUntil([&] { return chat->StatusLine().find(L"客服小美") != std::wstring::npos; },
                                kLoadTimeoutMs))
        << WideToUtf8(chat->StatusLine());

    game->SendMessage(WM_CLOSECHAT);
    EXPECT_EQ(service.ChatWindow(), nullptr);
    EXPECT_FALSE(service.Blinking());
    EXPECT_FALSE(service.HeartbeatRunning());
    // A new set-up turns the heartbeat on again.
    game->SetUpCustomerService(L"kefu|50001237|mrvn|7|a|b|c|");
    EXPECT_TRUE(PumpRoutedUntil([&] { return service.HeartbeatRunning(); }, 2000));
}

// The game window goes while the button blinks, the heartbeat runs and the plug-in is about to
// call back: nothing waits long, nothing reaches the gone window, no thread stays behind.
TEST_F(CustomerServiceTest, ClosingTheGameWindowWhileAllOfItRunsLeavesNoThread) {
    ASSERT_TRUE(EnsurePluginFiles(main.state.programFolder));
    // A first set-up, so that the plug-in's own thread (it lives as long as the process) is there.
    CViduzGame* game = OpenGame();
    ASSERT_TRUE(game);
    game->SetUpCustomerService(L"kefu|50001233|mrvn|7|a|b|c|");
    CloseGameWindow(main);
    Pump(800);
    const int before = ThreadsOfThisProcess();

    game = OpenGame();
    ASSERT_TRUE(game);
    game->SetUpCustomerService(L"kefu|50001233|mrvn|7|a|b|c|");
    game->SetUpCustomerService(L"kefu|50001233|mrvn|7|a|b|c|"); // a second set-up: still one heartbeat
    ASSERT_TRUE(Send("50001233", "one"));
    ASSERT_TRUE(PumpRoutedUntil([&] { return game->CustomerService().Blinking(); }, kMessageTimeoutMs));
    ASSERT_TRUE(Send("50001233", "two"));
    DWORD start = GetTickCount();
    CloseGameWindow(main);
    EXPECT_LT(GetTickCount() - start, 500u);
    // The plug-in's next poll finds "two" and calls back into a process without a game window.
    ASSERT_TRUE(PumpUntil([&] { return Fetch(server.Url(L"/cs/poll?userid=50001233")).empty(); }, 3000));
    Pump(1200);
    CCustomerService::OnPluginNotification("http://late/");
    Pump(100);
    EXPECT_TRUE(PumpUntil([&] { return ThreadsOfThisProcess() <= before; }, 5000))
        << ThreadsOfThisProcess() << " threads, " << before << " before";
}

// Holds the game window with its blinking button on screen when PAGECONTROL_HOLD_MS is set (not a check).
TEST_F(CustomerServiceTest, TheBlinkingButtonStaysOnScreenWhenAsked) {
    wchar_t hold[16] = {};
    if (GetEnvironmentVariableW(L"PAGECONTROL_HOLD_MS", hold, 16) == 0) GTEST_SKIP() << "PAGECONTROL_HOLD_MS not set";
    ASSERT_TRUE(EnsurePluginFiles(main.state.programFolder));
    CViduzGame* game = OpenGame();
    ASSERT_TRUE(game);
    game->SetUpCustomerService(L"kefu|50001239|mrvn|7|a|b|c|");
    PumpRoutedUntil([] { return false; }, static_cast<DWORD>(_wtoi(hold)) / 2);
    ASSERT_TRUE(Send("50001239", "hold"));
    int frames = 0;
    int last = game->CustomerService().BlinkFrame();
    PumpRoutedUntil([&] {
        if (game->CustomerService().BlinkFrame() != last) ++frames;
        last = game->CustomerService().BlinkFrame();
        return false;
    }, static_cast<DWORD>(_wtoi(hold)) / 2);
    EXPECT_GT(frames, 2);
}

} // namespace
