// The portal pop-up without pages (Wine's own browser control renders none): its page calls
// against a stand-in main window, its window's life, and its bridge after the window has gone.
#include <gtest/gtest.h>

#include <mshtmhst.h>

#include <memory>
#include <thread>

#include "app/Messages.h"
#include "app/PlatformAddresses.h"
#include "framework/ComSupport.h"
#include "framework/OleControlHost.h"
#include "framework/OleSession.h"
#include "tests/win/FakeMainWindow.h"
#include "tests/win/TestSupport.h"
#include "web/ClientDownloadRequest.h"
#include "web/WebDlg.h"

namespace {

// Its uid and suid match what the fixtures put in the main window's state.
constexpr wchar_t kPortalPage[] = L"http://www.kiv.example/game/s/mrvn/?uid=abc&suid=12";
// The portal's path on another host, used where calls must be refused.
constexpr wchar_t kOtherPage[] = L"http://evil.example/game/s/mrvn/";
constexpr wchar_t kProgram[] = L"http://dl.kiv.example/helper.exe";

// The portal's page calls, at an address the test chooses, with the refusals it logs.
class PageCallsAt : public CPortalPageCalls {
public:
    // Set per case to make the calls believe they run on a different page.
    std::wstring address = kPortalPage;
    std::vector<std::wstring> logged;

protected:
    std::wstring CurrentAddress() const override { return address; }
    // Collecting the lines lets tests count the refusals each call records.
    void Log(const std::wstring& line) override { logged.push_back(line); }
};

// Takes over the request a recorded message carries (the receiver owns it).
std::unique_ptr<ClientDownloadRequest> RequestOf(const FakeMainWindow::Received& received) {
    // WM_CLIENTREADY carries the request in lParam (its wParam is checked to be 0); the other
    // download messages carry it in wParam. The unique_ptr then deletes the request, as the
    // receiving window would.
    UINT_PTR pointer = received.message == WM_CLIENTREADY ? static_cast<UINT_PTR>(received.lparam)
                                                          : static_cast<UINT_PTR>(received.wparam);
    return std::unique_ptr<ClientDownloadRequest>(reinterpret_cast<ClientDownloadRequest*>(pointer));
}

class PortalPageCallsTest : public testing::Test {
protected:
    void SetUp() override { main.state.uid = L"abc"; }

    // The only message the main window received, and the request it carries when it has one.
    std::unique_ptr<ClientDownloadRequest> OnlyRequest(UINT message) {
        // Pumping lets posted messages reach the fake main window before they are counted.
        Pump(20); // posted messages
        // Anything but exactly one message of the expected kind fails the test and returns null,
        // so callers ASSERT on the result.
        if (main.received.size() != 1 || main.received[0].message != message) {
            ADD_FAILURE() << "expected only message " << message << ", got " << main.received.size();
            return nullptr;
        }
        return RequestOf(main.received[0]);
    }

    FakeMainWindow main;
    PageCallsAt calls;
};

// With three or more fields the server is everything after the second bar, so "A|B|C|D" gives
// "C|D"; with two fields the second is the server, and one field leaves it empty. Each call sends
// exactly one WM_OPENGAME.
TEST_F(PortalPageCallsTest, OpeningTheGameStoresAddressAndServerAndSendsOpenGame) {
    const struct {
        const wchar_t* parameter;
        const wchar_t* url;
        const wchar_t* server;
    } cases[] = {
        {L"http://g.example/play?s=1|1|双线一区", L"http://g.example/play?s=1", L"双线一区"},
        {L"A|B|C|D", L"A", L"C|D"},
        {L"A|B", L"A", L"B"},
        {L"A", L"A", L""},
    };
    for (const auto& c : cases) {
        main.received.clear();
        calls.OnOpenGame(c.parameter);
        EXPECT_EQ(main.state.gameUrl, c.url);
        EXPECT_EQ(main.state.serverName, c.server);
        EXPECT_EQ(main.Count(WM_OPENGAME), 1);
        EXPECT_EQ(main.received.size(), 1u);
    }
    main.received.clear();
    // The address and server come in directly; the middle argument shows up in neither stored
    // field.
    calls.OnOpenGameWindowNew(L"http://g.example/play?s=4", L"4", L"网通四区");
    EXPECT_EQ(main.state.gameUrl, L"http://g.example/play?s=4");
    EXPECT_EQ(main.state.serverName, L"网通四区");
    EXPECT_EQ(main.Count(WM_OPENGAME), 1);
}

TEST_F(PortalPageCallsTest, BindAndRegistrationFlags) {
    // OnShowBindBtn leaves bindDone at 0; only OnApiSuccess sets it.
    calls.OnShowBindBtn();
    EXPECT_EQ(main.state.bindDone, 0);
    calls.OnApiSuccess();
    EXPECT_EQ(main.state.bindDone, 1);

    // Values padded with spaces, empty, or other numbers change nothing and register nothing.
    for (const wchar_t* ignored : {L"0", L"3", L" 1", L"1 ", L"", L"12"}) {
        calls.OnAccountRegisterSuccess(ignored);
        EXPECT_EQ(main.state.regDone, 0);
    }
    EXPECT_EQ(main.registered, 0);
    calls.OnAccountRegisterSuccess(L"2");
    EXPECT_EQ(main.state.regDone, 1);
    // A further accepted value does not register again, and none of these calls posts or sends a
    // message.
    calls.OnAccountRegisterSuccess(L"1"); // once only
    EXPECT_EQ(main.registered, 1);
    EXPECT_TRUE(main.received.empty());
}

TEST_F(PortalPageCallsTest, PreloadAnswersFromTheRecordsOrAsksForTheDownload) {
    // The answer is 2 when the id is among the main window's records, 1 when the named program
    // already exists, and 0 when a download request is posted instead.
    main.recorded.insert(L"7");
    EXPECT_EQ(calls.OnPreloadClient(std::wstring(L"7|helper|") + kProgram), 2);
    main.existing.insert(L"helper");
    EXPECT_EQ(calls.OnPreloadClient(std::wstring(L"8|helper|") + kProgram), 1);
    EXPECT_TRUE(main.received.empty());

    EXPECT_EQ(calls.OnPreloadClient(std::wstring(L"8|other|") + kProgram), 0);
    std::unique_ptr<ClientDownloadRequest> request = OnlyRequest(WM_DOWNLOADCLIENT);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->name, L"other");
    EXPECT_EQ(request->url, kProgram);
    // A preload request carries no id and install flag 0, unlike an install request.
    EXPECT_EQ(request->id, L"");
    EXPECT_EQ(request->installFlag, 0);
    EXPECT_TRUE(calls.logged.empty());
}

TEST_F(PortalPageCallsTest, InstallStartsAProgramThatIsThereElseAsksForIt) {
    // Installing a program that is not there answers 2, where preloading answered 0, and posts a
    // download request with the id and install flag 1.
    EXPECT_EQ(calls.OnInstallClient(std::wstring(L"7|helper|") + kProgram), 2);
    std::unique_ptr<ClientDownloadRequest> request = OnlyRequest(WM_DOWNLOADCLIENT);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->id, L"7");
    EXPECT_EQ(request->name, L"helper");
    EXPECT_EQ(request->installFlag, 1);

    main.received.clear();
    main.existing.insert(L"helper");
    EXPECT_EQ(calls.OnInstallClient(std::wstring(L"7|helper|") + kProgram), 1);
    // Nothing has arrived right after the call, so WM_CLIENTREADY is posted; OnlyRequest pumps and
    // then finds it.
    EXPECT_TRUE(main.received.empty()); // posted, not sent
    request = OnlyRequest(WM_CLIENTREADY);
    ASSERT_TRUE(request);
    EXPECT_EQ(main.received[0].wparam, 0u);
    EXPECT_EQ(request->id, L"7");
    EXPECT_EQ(request->url, kProgram);
    EXPECT_EQ(request->installFlag, 1);
}

TEST_F(PortalPageCallsTest, ANewerBuildIsAskedForOnlyWhenNewerAndWithAnAddress) {
    // Version 1001, 1002 without an address and a non-numeric version all bring nothing; only 1002
    // with an address posts WM_DOWNLOADUPDATE, whose request holds the version as name and the
    // first field as id.
    calls.OnLastClientVersion(L"9|1001|http://dl.kiv.example/update.exe");
    calls.OnLastClientVersion(L"9|1002|");
    calls.OnLastClientVersion(L"9|x|http://dl.kiv.example/update.exe");
    EXPECT_TRUE(main.received.empty());
    calls.OnLastClientVersion(L"9|1002|http://dl.kiv.example/update.exe");
    std::unique_ptr<ClientDownloadRequest> request = OnlyRequest(WM_DOWNLOADUPDATE);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->name, L"1002");
    EXPECT_EQ(request->url, L"http://dl.kiv.example/update.exe");
    EXPECT_EQ(request->id, L"9");
    EXPECT_TRUE(calls.logged.empty());
}

TEST_F(PortalPageCallsTest, CustomerServiceStoresTheTextAndPostsShowIM) {
    // The text is stored at once as given, bar included; WM_SHOWIM is posted, so it counts only
    // after pumping.
    calls.OnShowIM(L"客服|在线");
    EXPECT_EQ(main.state.imText, L"客服|在线");
    EXPECT_TRUE(main.received.empty());
    Pump(20);
    EXPECT_EQ(main.Count(WM_SHOWIM), 1);
}

// Pages of other sites, and addresses that are no web addresses, get nothing but a logged refusal.
TEST_F(PortalPageCallsTest, RequestsFromOtherSitesOrWithOtherAddressesAreRefused) {
    // With the program present, an accepted install would answer 1 and post WM_CLIENTREADY, so the
    // refusals must stop that path too.
    main.existing.insert(L"helper");
    const struct {
        const wchar_t* page;
        const wchar_t* program;
    } cases[] = {
        {kOtherPage, kProgram},
        {L"", kProgram},
        {L"about:blank", kProgram},
        {L"file:///C:/portal.html", kProgram},
        {L"http://www.kiv.example.evil.example/", kProgram},
        {L"http://www.kiv.example@evil.example/", kProgram},
        {kPortalPage, L"file:///C:/windows/system32/calc.exe"},
        {kPortalPage, L"\\\\server\\share\\tool.exe"},
        {kPortalPage, L"C:\\tools\\tool.exe"},
        {kPortalPage, L""},
    };
    // Each case makes the four download calls; each logs one refusal, though an empty program
    // address yields one line fewer.
    for (const auto& c : cases) {
        calls.address = c.page;
        calls.logged.clear();
        std::wstring what = std::wstring(c.page) + L" " + c.program;
        std::wstring program = c.program;
        EXPECT_EQ(calls.OnPreloadClient(L"8|other|" + program), 0);
        EXPECT_EQ(calls.OnInstallClient(L"7|helper|" + program), 0);
        EXPECT_EQ(calls.OnInstallClient(L"7|other|" + program), 0);
        calls.OnLastClientVersion(L"9|1002|" + program);
        EXPECT_EQ(calls.logged.size(), program.empty() ? 3u : 4u) << testing::PrintToString(what);
        // From the portal page OnShowIM would be accepted and post WM_SHOWIM, so it is only called
        // for the other pages, where it must store no text.
        if (std::wstring(c.page) != kPortalPage) {
            calls.OnShowIM(L"客服");
            EXPECT_EQ(main.state.imText, L"");
        }
        Pump(20);
        EXPECT_TRUE(main.received.empty()) << testing::PrintToString(what);
    }
    // The other calls are no downloads: they act from any page.
    calls.address = kOtherPage;
    calls.OnOpenGame(L"http://g.example/|1|一区");
    EXPECT_EQ(main.Count(WM_OPENGAME), 1);
}

TEST(PortalPageCallsWithoutMain, EveryCallDoesNothing) {
    // No main window exists here, so each call must return without effect, and preload and install
    // answer 0.
    ASSERT_EQ(TheMainWindow(), nullptr);
    PageCallsAt calls;
    calls.OnShowBindBtn();
    calls.OnApiSuccess();
    calls.OnOpenGame(L"a|b|c");
    calls.OnOpenGameWindowNew(L"a", L"b", L"c");
    EXPECT_EQ(calls.OnPreloadClient(std::wstring(L"1|a|") + kProgram), 0);
    EXPECT_EQ(calls.OnInstallClient(std::wstring(L"1|a|") + kProgram), 0);
    calls.OnAccountRegisterSuccess(L"1");
    calls.OnLastClientVersion(L"9|1002|http://x.example/u.exe");
    calls.OnShowIM(L"x");
    // A main window object whose window has gone gets nothing either.
    FakeMainWindow main;
    // The object lives on but its window is gone: calls neither store the game address nor answer
    // anything but 0.
    main.DestroyWindow();
    calls.OnOpenGame(L"a|b|c");
    EXPECT_EQ(calls.OnPreloadClient(std::wstring(L"1|a|") + kProgram), 0);
    EXPECT_EQ(main.state.gameUrl, L"");
}

// The pop-up's window under Wine's own browser control.
class PortalPopupTest : public testing::Test {
protected:
    // The OLE session is started for each test because the pop-up's browser control needs it; uid
    // and suid end up in the page address.
    void SetUp() override {
        ASSERT_TRUE(ole.Start());
        main.state.uid = L"abc";
        main.state.suid = L"12";
    }
    void TearDown() override {
        // Closing a pop-up that a failed test left open, then pumping, keeps the next test from
        // finding a portal window.
        if (ThePortalWindow()) ThePortalWindow()->Close();
        Pump(30);
    }

    static COleControlHost* BrowserOf(CWebDlg* dialog) {
        // Null when that child is absent or is not an OLE control host.
        return dynamic_cast<COleControlHost*>(CWnd::FromHandle(GetDlgItem(dialog->m_hWnd, 119)));
    }

    // window.external as the browser control hands it to its pages.
    static ComPtr<IDispatch> ExternalOf(CWebDlg* dialog) {
        // Reaches window.external the way the browser does: the control's IOleObject, its client
        // site, the site's IDocHostUIHandler, then GetExternal. Any failed step returns an empty
        // pointer.
        ComPtr<IDispatch> external;
        COleControlHost* browser = BrowserOf(dialog);
        ComPtr<IOleObject> object;
        ComPtr<IOleClientSite> site;
        ComPtr<IDocHostUIHandler> handler;
        if (!browser || !browser->GetControlUnknown()) return external;
        browser->GetControlUnknown()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object));
        if (!object || FAILED(object->GetClientSite(&site)) || !site) return external;
        site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler));
        if (!handler) return external;
        handler->GetExternal(&external);
        return external;
    }

    static HRESULT CallJapi(IDispatch* external, const wchar_t* command, const wchar_t* parameter) {
        DISPID id = 0;
        LPOLESTR name = const_cast<LPOLESTR>(L"WD_JAPI");
        // The bridge exposes one dispatch method; command and parameter are its two arguments.
        HRESULT hr = external->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr)) return hr;
        // IDispatch takes arguments in reverse, so index 0 holds the parameter and index 1 the
        // command, making the page-side call WD_JAPI(command, parameter).
        VARIANT arguments[2]; // last first
        VariantInit(&arguments[0]);
        VariantInit(&arguments[1]);
        V_VT(&arguments[0]) = VT_BSTR;
        V_BSTR(&arguments[0]) = SysAllocString(parameter);
        V_VT(&arguments[1]) = VT_BSTR;
        V_BSTR(&arguments[1]) = SysAllocString(command);
        DISPPARAMS params = {arguments, nullptr, 2, 0};
        hr = external->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        // VariantClear frees the BSTRs allocated above.
        VariantClear(&arguments[0]);
        VariantClear(&arguments[1]);
        return hr;
    }

    COleSession ole;
    FakeMainWindow main;
};

TEST_F(PortalPopupTest, ItIsMadeHiddenWithItsBrowserAndGoesWithItsWindow) {
    // The pop-up starts hidden, owned by the main window, and is registered as ThePortalWindow.
    CWebDlg* dialog = CWebDlg::Open(main.m_hWnd, L"ns");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ThePortalWindow(), dialog);
    EXPECT_FALSE(IsWindowVisible(dialog->m_hWnd));
    EXPECT_EQ(GetWindow(dialog->m_hWnd, GW_OWNER), main.m_hWnd);
    // The page address is the main site plus the portal path, with uid and suid taken from the
    // main window's state.
    EXPECT_EQ(dialog->PageAddress(),
              GetPlatformAddress(PlatformAddress::MainSite) + L"/game/s/mrvn/?uid=abc&suid=12");
    COleControlHost* browser = BrowserOf(dialog);
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->GetControlUnknown());

    // The browser fills the window whatever its size.
    SetWindowPos(dialog->m_hWnd, nullptr, 10, 20, 583, 407, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT rect;
    GetWindowRect(browser->m_hWnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 583);
    EXPECT_EQ(rect.bottom - rect.top, 407);

    HWND window = dialog->m_hWnd;
    // Close both destroys the window and clears the portal pointer.
    dialog->Close();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(ThePortalWindow(), nullptr);
}

TEST_F(PortalPopupTest, TheIconRunModeMarksThePortalAddress) {
    // This run mode appends s1=sd to the portal address.
    CWebDlg* dialog = CWebDlg::Open(main.m_hWnd, L"icon");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->PageAddress(),
              GetPlatformAddress(PlatformAddress::MainSite) + L"/game/s/mrvn/?uid=abc&suid=12&s1=sd");
}

TEST_F(PortalPopupTest, APageThatKeepsTheBridgeReachesNoWindowOnceThePopupHasGone) {
    CWebDlg* dialog = CWebDlg::Open(main.m_hWnd, L"");
    ASSERT_NE(dialog, nullptr);
    // The COM reference keeps the bridge alive after the dialog is gone.
    ComPtr<IDispatch> external = ExternalOf(dialog);
    ASSERT_TRUE(external);
    ASSERT_EQ(CallJapi(external.Get(), L"OpenGame", L"http://g.example/|1|一区"), S_OK);
    EXPECT_EQ(main.Count(WM_OPENGAME), 1);
    EXPECT_EQ(main.state.serverName, L"一区");

    dialog->Close();
    ASSERT_EQ(ThePortalWindow(), nullptr);
    // Calls on the kept bridge still return S_OK but reach nothing: the count and server name
    // stay, and no message is added.
    EXPECT_EQ(CallJapi(external.Get(), L"OpenGame", L"http://g.example/|2|二区"), S_OK);
    EXPECT_EQ(CallJapi(external.Get(), L"PreloadClient", L"1|a|http://g.example/a.exe"), S_OK);
    EXPECT_EQ(main.Count(WM_OPENGAME), 1);
    EXPECT_EQ(main.state.serverName, L"一区");
    EXPECT_TRUE(main.received.size() == 1);
}

// Counts each window into the int that lParam points to and keeps enumerating.
BOOL CALLBACK CountWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST_F(PortalPopupTest, AFailedCreationLeavesNeitherWindowNorPortal) {
    // A thread without COM cannot make the browser control: the pop-up fails at initialisation.
    CWebDlg* made = reinterpret_cast<CWebDlg*>(1);
    // Stays -1 unless the thread got past Open.
    int windowsLeft = -1;
    // This thread never initialises COM, so the browser control cannot be made; windows are
    // counted on the same thread because windows belong to the thread that creates them.
    std::thread([&] {
        made = CWebDlg::Open(nullptr, L"");
        windowsLeft = 0;
        EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&windowsLeft));
    }).join();
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(windowsLeft, 0);
    EXPECT_EQ(ThePortalWindow(), nullptr);
}

TEST_F(PortalPopupTest, ReloadAndEscapeKeysNeverReachThePage) {
    CWebDlg* dialog = CWebDlg::Open(main.m_hWnd, L"");
    ASSERT_NE(dialog, nullptr);
    for (WPARAM key : {WPARAM{VK_F5}, WPARAM{VK_ESCAPE}}) {
        // A true answer means the dialog swallowed the key; F5 and Escape are swallowed even when
        // aimed at the browser child, while a character passes through.
        MSG message = {BrowserOf(dialog)->m_hWnd, WM_KEYDOWN, key, 0};
        EXPECT_TRUE(dialog->PreTranslateMessage(&message)) << key;
    }
    MSG letter = {BrowserOf(dialog)->m_hWnd, WM_CHAR, L'a', 0};
    EXPECT_FALSE(dialog->PreTranslateMessage(&letter));
}

} // namespace
