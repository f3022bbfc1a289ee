// The portal pop-up with real pages: the stand-in page control against the stand-in platform,
// with a stand-in main window that records what the pop-up sends it.
#include <gtest/gtest.h>

#include <mshtml.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Messages.h"
#include "framework/ComSupport.h"
#include "framework/OleControlHost.h"
#include "framework/OleSession.h"
#include "net/CodePages.h"
#include "tests/pagecontrol/PageElements.h"
#include "tests/win/FakeMainWindow.h"
#include "tests/win/HttpTestServer.h"
#include "tests/win/TestSupport.h"
#include "web/ClientDownloadRequest.h"
#include "web/WebDlg.h"

namespace {

constexpr DWORD kLoadTimeoutMs = 30000;

std::vector<std::wstring> shellOpened;
bool RecordShellOpen(const std::wstring& url) {
    shellOpened.push_back(url);
    return true;
}

class PortalPageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Available()) << "no stand-in platform: MORVANE_PLATFORM_SERVER names none";
        // The stand-in platform is the platform: the portal's address and its trusted host.
        SetEnvironmentVariableW(L"KIV_PLATFORM_HOST", server.HostAndPort().c_str());
        ASSERT_TRUE(ole.Start());
        main.state.uid = L"abc";
        main.state.suid = L"123";
        shellOpened.clear();
        CWebDlg::SetShellOpener(RecordShellOpen);
    }
    void TearDown() override {
        if (ThePortalWindow()) ThePortalWindow()->Close();
        CWebDlg::SetShellOpener(nullptr);
        SetEnvironmentVariableW(L"KIV_PLATFORM_HOST", nullptr);
        Pump(30);
    }

    CWebDlg* OpenPortal() {
        CWebDlg* dialog = CWebDlg::Open(main.m_hWnd, L"ns");
        if (dialog) SetWindowPos(dialog->m_hWnd, nullptr, 100, 80, 583, 407, SWP_NOZORDER | SWP_NOACTIVATE);
        return dialog;
    }

    ComPtr<IWebBrowser2> Browser() {
        ComPtr<IWebBrowser2> browser;
        CWebDlg* dialog = ThePortalWindow();
        auto* host = dialog ? dynamic_cast<COleControlHost*>(CWnd::FromHandle(GetDlgItem(dialog->m_hWnd, 119))) : nullptr;
        if (host && host->GetControlUnknown()) {
            host->GetControlUnknown()->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
        }
        return browser;
    }

    HRESULT Navigate(const std::wstring& url) {
        ComPtr<IWebBrowser2> browser = Browser();
        if (!browser) return E_FAIL;
        VARIANT address, empty;
        VariantInit(&address);
        VariantInit(&empty);
        V_VT(&address) = VT_BSTR;
        V_BSTR(&address) = SysAllocString(url.c_str());
        HRESULT hr = browser->Navigate2(&address, &empty, &empty, &empty, &empty);
        VariantClear(&address);
        return hr;
    }

    std::wstring Location() {
        std::wstring location;
        BSTR text = nullptr;
        ComPtr<IWebBrowser2> browser = Browser();
        if (browser && SUCCEEDED(browser->get_LocationURL(&text)) && text) location = text;
        SysFreeString(text);
        return location;
    }

    // The text of the page's span with the given id, or "" when there is none.
    std::wstring SpanText(const wchar_t* id) {
        ComPtr<IHTMLElement> element = ElementById(Browser().Get(), id);
        if (!element) return L"";
        BSTR text = nullptr;
        element->get_innerText(&text);
        std::wstring result = text ? text : L"";
        SysFreeString(text);
        return result;
    }

    // A portal page at url has loaded once its own script has asked the bridge for the version.
    bool LoadPortalPage(const std::wstring& url) {
        if (FAILED(Navigate(url))) return false;
        return PumpUntil([&] { return Location() == url && SpanText(L"state") == L"客户端版本：1001"; }, kLoadTimeoutMs);
    }

    // Runs a script in the page, as a link or button of it would.
    void RunScript(const std::wstring& script) { ASSERT_EQ(Navigate(L"javascript:" + script), S_OK); }

    // Takes over the requests the main window received with message.
    std::vector<std::unique_ptr<ClientDownloadRequest>> Requests(UINT message) {
        std::vector<std::unique_ptr<ClientDownloadRequest>> requests;
        for (const FakeMainWindow::Received& r : main.received) {
            if (r.message != message) continue;
            UINT_PTR pointer = message == WM_CLIENTREADY ? static_cast<UINT_PTR>(r.lparam) : static_cast<UINT_PTR>(r.wparam);
            requests.emplace_back(reinterpret_cast<ClientDownloadRequest*>(pointer));
        }
        return requests;
    }

    HttpTestServer server{L"MORVANE_PLATFORM_SERVER"};
    COleSession ole;
    FakeMainWindow main;
};

TEST_F(PortalPageTest, ThePortalLoadsGreetsThePlayerAndShowsOnceOverTheClient) {
    ShowWindow(main.m_hWnd, SW_SHOWNOACTIVATE);
    CWebDlg* dialog = OpenPortal();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindowVisible(dialog->m_hWnd));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(dialog->m_hWnd) != FALSE; }, kLoadTimeoutMs));
    EXPECT_EQ(WideToUtf8(main.state.welcomeText), WideToUtf8(L"欢迎玩家"));
    EXPECT_EQ(main.state.showWebDlgOnLoad, 0);
    EXPECT_EQ(Location(), server.Url(L"/game/s/mrvn/?uid=abc&suid=123"));
    EXPECT_TRUE(server.Log().find("\"suid\": [\"123\"]") != std::string::npos);
    EXPECT_EQ(WideToUtf8(SpanText(L"state")), WideToUtf8(L"客户端版本：1001")); // the page reached the bridge

    // Later documents do not show it again; one without the name keeps the greeting.
    ShowWindow(dialog->m_hWnd, SW_HIDE);
    int loads = server.Requests("/game/s/mrvn/");
    dialog->Refresh();
    ASSERT_TRUE(PumpUntil([&] { return server.Requests("/game/s/mrvn/") == loads + 1; }, kLoadTimeoutMs));
    ASSERT_TRUE(Navigate(server.Url(L"/news/1.html")) == S_OK);
    ASSERT_TRUE(PumpUntil([&] { return Location() == server.Url(L"/news/1.html"); }, kLoadTimeoutMs));
    Pump(300);
    EXPECT_FALSE(IsWindowVisible(dialog->m_hWnd));
    EXPECT_EQ(WideToUtf8(main.state.welcomeText), WideToUtf8(L"欢迎玩家"));
}

// Loaded while the client is hidden or minimised, the portal waits and shows with the client.
TEST_F(PortalPageTest, OverAHiddenOrMinimisedClientThePortalWaitsForItsNextShow) {
    for (int hide : {SW_HIDE, SW_SHOWMINNOACTIVE}) {
        main.state.showWebDlgOnLoad = 1;
        main.state.welcomeText.clear();
        ShowWindow(main.m_hWnd, hide);
        CWebDlg* dialog = OpenPortal();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !main.state.welcomeText.empty(); }, kLoadTimeoutMs)) << hide;
        Pump(700);
        EXPECT_FALSE(IsWindowVisible(dialog->m_hWnd)) << hide;
        EXPECT_EQ(main.state.showWebDlgOnLoad, 1) << hide;

        ShowWindow(main.m_hWnd, SW_SHOWNOACTIVATE);
        if (hide == SW_SHOWMINNOACTIVE) ShowWindow(main.m_hWnd, SW_RESTORE);
        EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(dialog->m_hWnd) != FALSE; }, 3000)) << hide;
        EXPECT_EQ(main.state.showWebDlgOnLoad, 0) << hide;
        dialog->Close();
        ShowWindow(main.m_hWnd, SW_HIDE);
    }
}

TEST_F(PortalPageTest, ThePagesCallsReachTheMainWindow) {
    ShowWindow(main.m_hWnd, SW_SHOWNOACTIVATE);
    ASSERT_NE(OpenPortal(), nullptr);
    ASSERT_TRUE(LoadPortalPage(server.Url(L"/game/s/mrvn/?uid=abc&suid=123")));

    RunScript(L"openGame('1', '双线一区')");
    EXPECT_EQ(main.Count(WM_OPENGAME), 1);
    EXPECT_EQ(WideToUtf8(main.state.gameUrl), WideToUtf8(server.Url(L"/game/play/?server=1")));
    EXPECT_EQ(WideToUtf8(main.state.serverName), WideToUtf8(L"双线一区"));

    RunScript(L"external.WD_JAPI('AccountRegisterSuccess', '1')");
    EXPECT_EQ(main.state.regDone, 1);
    EXPECT_EQ(main.registered, 1);

    RunScript(L"announce()");
    auto updates = Requests(WM_DOWNLOADUPDATE);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(WideToUtf8(updates[0]->url), WideToUtf8(server.Url(L"/clients/update.exe")));
    EXPECT_EQ(updates[0]->name, L"1002");

    RunScript(L"preload()");
    auto downloads = Requests(WM_DOWNLOADCLIENT);
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0]->name, L"helper");
    EXPECT_EQ(WideToUtf8(downloads[0]->url), WideToUtf8(server.Url(L"/clients/helper.exe")));
    EXPECT_EQ(WideToUtf8(SpanText(L"state")), WideToUtf8(L"预载：0"));

    RunScript(L"external.WD_JAPI('ShowIM', '客服|在线')");
    Pump(50);
    EXPECT_EQ(main.Count(WM_SHOWIM), 1);
    EXPECT_EQ(WideToUtf8(main.state.imText), WideToUtf8(L"客服|在线"));
}

TEST_F(PortalPageTest, APageOfAnotherHostCannotAskForProgramsOrCustomerService) {
    ShowWindow(main.m_hWnd, SW_SHOWNOACTIVATE);
    ASSERT_NE(OpenPortal(), nullptr);
    // The same server under another name is another site.
    std::wstring port = server.HostAndPort().substr(server.HostAndPort().find(L':'));
    std::wstring other = L"http://localhost" + port + L"/game/s/mrvn/";
    ASSERT_TRUE(LoadPortalPage(other));

    main.received.clear();
    RunScript(L"preload()");
    EXPECT_EQ(WideToUtf8(SpanText(L"state")), WideToUtf8(L"预载：0"));
    RunScript(L"install()");
    EXPECT_EQ(WideToUtf8(SpanText(L"state")), WideToUtf8(L"安装：0"));
    RunScript(L"announce()");
    RunScript(L"external.WD_JAPI('ShowIM', '客服|在线')");
    Pump(100);
    EXPECT_TRUE(main.received.empty());
    EXPECT_TRUE(main.state.imText.empty());

    // Opening the game is no download: that page may.
    RunScript(L"openGame('2', '双线二区')");
    EXPECT_EQ(main.Count(WM_OPENGAME), 1);
}

TEST_F(PortalPageTest, NewWindowsGoToTheShellOnlyWithWebAddressesAndGameLinksOpenTheGame) {
    ShowWindow(main.m_hWnd, SW_SHOWNOACTIVATE);
    ASSERT_NE(OpenPortal(), nullptr);
    ASSERT_TRUE(LoadPortalPage(server.Url(L"/game/s/mrvn/?uid=abc&suid=123")));

    for (const wchar_t* refused : {L"file:///C:/windows/notepad.exe", L"file://server/share/x.exe",
                                   L"mailto:x@kiv.example", L"ms-settings:"}) {
        RunScript(std::wstring(L"window.open('") + refused + L"')");
    }
    EXPECT_TRUE(shellOpened.empty()) << WideToUtf8(shellOpened.empty() ? L"" : shellOpened[0]);

    RunScript(L"window.open('/news/1.html')");
    ASSERT_EQ(shellOpened.size(), 1u);
    EXPECT_EQ(WideToUtf8(shellOpened[0]), WideToUtf8(server.Url(L"/news/1.html")));

    // A new window for the game only takes its address. (The script's own address must not hold
    // the game mark: it would open the game on its way through BeforeNavigate2.)
    RunScript(L"window.open('/game/play/?server=9&cli' + 'ent=1')");
    EXPECT_EQ(WideToUtf8(main.state.gameUrl), WideToUtf8(server.Url(L"/game/play/?server=9&client=1")));
    EXPECT_EQ(main.Count(WM_OPENGAME), 0);
    EXPECT_EQ(shellOpened.size(), 1u);

    // A game link in the page opens the game while the pop-up goes on loading it.
    std::wstring game = server.Url(L"/game/play/?server=3&client=1");
    ASSERT_EQ(Navigate(game), S_OK);
    EXPECT_EQ(main.Count(WM_OPENGAME), 1);
    EXPECT_EQ(WideToUtf8(main.state.gameUrl), WideToUtf8(game));
    EXPECT_TRUE(PumpUntil([&] { return Location() == game; }, kLoadTimeoutMs));
}

// Holds the portal pop-up on screen for a screenshot when PAGECONTROL_HOLD_MS is set (not a check).
TEST_F(PortalPageTest, ThePopupStaysOnScreenWhenAsked) {
    wchar_t hold[16] = {};
    if (GetEnvironmentVariableW(L"PAGECONTROL_HOLD_MS", hold, 16) == 0) GTEST_SKIP() << "PAGECONTROL_HOLD_MS not set";
    ShowWindow(main.m_hWnd, SW_SHOWNOACTIVATE);
    CWebDlg* dialog = OpenPortal();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(dialog->m_hWnd) != FALSE; }, kLoadTimeoutMs));
    Pump(static_cast<DWORD>(_wtoi(hold)));
}

} // namespace
