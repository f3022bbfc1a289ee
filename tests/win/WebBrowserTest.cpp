// The WebBrowser control in our container, under Wine.
//
// What Wine 8 on this machine does with it (no web-rendering engine: the harness disables mshtml):
//   - CoCreateInstance, SetClientSite, InitNew and in-place activation work; the control's window
//     ("Shell Embedding") is a child of the host window and follows its size (SetObjectRects).
//   - Replacing the client site keeps the window, the size and navigation working. Activating the
//     control again afterwards (DoVerb OLEIVERB_INPLACEACTIVATE or OLEIVERB_UIACTIVATE) asks the new
//     site for IOleInPlaceSite: without the host offering one (its calls going on to the container's
//     in-place site) both fail with E_NOINTERFACE; with it they succeed. IOleInPlaceObject::
//     InPlaceDeactivate answers S_OK but does not call the site's OnInPlaceDeactivate.
//   - Navigate (dispatch 104), Navigate2 and the Silent property (dispatch 551) work; the request
//     reaches the server. The events, in order: BeforeNavigate2 (250; its cancel flag works: no
//     request is sent), DownloadBegin (106), CommandStateChange (105) twice, StatusTextChange (102)
//     five times, DownloadComplete (104), then NavigateError (271) with status 0x80040154 (the HTML
//     document class is not registered).
//   - The control's IOleInPlaceActiveObject::TranslateAccelerator answers S_FALSE (a Tab key-down).
//   - No document ever loads: NavigateComplete2, DocumentComplete, NewWindow3, TitleChange and
//     WindowClosing never fire. The page windows' rules for them are tested with synthetic events
//     (WebHostTest.cpp).
#include <gtest/gtest.h>

#include <exdispid.h>
#include <olectl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/OleSession.h"
#include "framework/Wnd.h"
#include "tests/win/HttpTestServer.h"
#include "tests/win/TestSupport.h"
#include "app/Messages.h"
#include "net/CodePages.h"
#include "web/PageActions.h"
#include "web/PageRules.h"
#include "web/WebBrowser.h"
#include "web/WebCtrlInterFace.h"

namespace {

constexpr wchar_t kParentClass[] = L"MorvaneBrowserTestParent";

class ParentWnd : public CWnd {};

struct Recorded {
    std::wstring event;
    std::wstring url;
    long status = 0;
};

class RecordingEvents : public IBrowserEvents {
public:
    std::vector<Recorded> seen;
    std::function<void(const std::wstring&, bool&)> beforeNavigate;

    void OnBeforeNavigate2(IDispatch*, const std::wstring& url, bool& cancel) override {
        seen.push_back({L"BeforeNavigate2", url});
        if (beforeNavigate) beforeNavigate(url, cancel);
    }
    void OnNavigateComplete2(IDispatch*, const std::wstring& url) override { seen.push_back({L"NavigateComplete2", url}); }
    void OnDocumentComplete(IDispatch*, const std::wstring& url) override { seen.push_back({L"DocumentComplete", url}); }
    void OnNavigateError(IDispatch*, const std::wstring& url, long status, bool&) override {
        seen.push_back({L"NavigateError", url, status});
    }
    void OnNewWindow3(const std::wstring& url, const std::wstring&, DWORD, bool&) override {
        seen.push_back({L"NewWindow3", url});
    }
    void OnTitleChange(const std::wstring& title) override { seen.push_back({L"TitleChange", title}); }
    void OnWindowClosing(bool, bool&) override { seen.push_back({L"WindowClosing", L""}); }

    bool Saw(const std::wstring& event) const {
        for (const Recorded& r : seen) {
            if (r.event == event) return true;
        }
        return false;
    }
    // What was seen, for failure messages.
    std::string Describe() const {
        std::string text;
        for (const Recorded& r : seen) text += WideToUtf8(r.event + L" " + r.url) + "; ";
        return text.empty() ? "no events" : text;
    }
};

// An address no earlier navigation of this process used, so that no cache answers it.
std::wstring FreshUrl(const HttpTestServer& server, const std::wstring& path) {
    static int counter = 0;
    std::wstring separator = path.find(L'?') == std::wstring::npos ? L"?" : L"&";
    return server.Url(path + separator + L"run=" + std::to_wstring(GetCurrentProcessId()) + L"." +
                      std::to_wstring(++counter));
}

// The number of requests the server logged for exactly this address.
int RequestsFor(const HttpTestServer& server, const std::wstring& url) {
    return server.LinesWith("\"target\": \"" + WideToUtf8(url.substr(server.Base().size())) + "\"");
}

// Wine's control answers within a second when the machine is idle; a loaded machine may take longer.
constexpr DWORD kNavigationWaitMs = 30000;

// Every DWebBrowserEvents2 identifier the control sends, in order.
class RawSink : public IDispatch {
public:
    std::vector<DISPID> ids;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, DIID_DWebBrowserEvents2)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        ids.push_back(id);
        return S_OK;
    }
};

class WebBrowserTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ole.Start());
        ASSERT_TRUE(CWnd::RegisterWindowClass(kParentClass));
        ASSERT_TRUE(parent.CreateEx(0, kParentClass, L"browser test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    RECT{0, 0, 500, 400}, nullptr));
    }
    void TearDown() override {
        browser.DestroyWindow();
        parent.DestroyWindow();
        Pump(50);
    }

    static SIZE WindowSize(HWND window) {
        RECT r;
        GetWindowRect(window, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }

    // The control's own window.
    HWND ControlWindow() {
        ComPtr<IOleWindow> window;
        HWND handle = nullptr;
        if (browser.GetControlUnknown() &&
            SUCCEEDED(browser.GetControlUnknown()->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)))) {
            window->GetWindow(&handle);
        }
        return handle;
    }

    COleSession ole;
    ParentWnd parent;
    CWebBrowser browser;
    RecordingEvents events;
    // A second sink some tests connect; it must outlive the browser, which releases it when it goes.
    RawSink raw;
};


constexpr long kNoHtmlDocumentClass = static_cast<long>(0x80040154); // REGDB_E_CLASSNOTREG

TEST_F(WebBrowserTest, TheControlIsActiveInAChildWindowThatItFollows) {
    ASSERT_TRUE(browser.Create(parent.m_hWnd, RECT{10, 20, 310, 220}, 119, &events));
    EXPECT_EQ(GetDlgCtrlID(browser.m_hWnd), 119);
    EXPECT_EQ(GetParent(browser.m_hWnd), parent.m_hWnd);
    LONG style = GetWindowLongW(browser.m_hWnd, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    EXPECT_TRUE(browser.IsInPlaceActive());
    ASSERT_TRUE(browser.Browser());

    HWND control = ControlWindow();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), browser.m_hWnd);
    EXPECT_EQ(WindowSize(control).cx, 300);
    EXPECT_EQ(WindowSize(control).cy, 200);
    ASSERT_TRUE(browser.MoveWindow(RECT{0, 0, 420, 260}));
    EXPECT_EQ(WindowSize(control).cx, 420);
    EXPECT_EQ(WindowSize(control).cy, 260);

    VARIANT_BOOL silent = VARIANT_FALSE;
    EXPECT_EQ(browser.SetSilent(true), S_OK);
    ASSERT_EQ(browser.Browser()->get_Silent(&silent), S_OK);
    EXPECT_EQ(silent, VARIANT_TRUE);
}

TEST_F(WebBrowserTest, TheHostReplacesTheSiteAndTheControlKeepsWorking) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    ASSERT_TRUE(browser.Create(parent.m_hWnd, RECT{0, 0, 300, 200}, 120, &events));
    auto* host = new CWebCtrlInterFace;
    host->AddRef();
    ASSERT_TRUE(AttachWebHost(browser.GetControlUnknown(), host));

    ComPtr<IOleObject> object;
    ASSERT_EQ(browser.GetControlUnknown()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)), S_OK);
    ComPtr<IOleClientSite> site;
    ASSERT_EQ(object->GetClientSite(&site), S_OK);
    EXPECT_EQ(site.Get(), static_cast<IOleClientSite*>(host));
    ASSERT_NE(host->PreviousSite(), nullptr); // the container's own site
    EXPECT_NE(host->PreviousSite(), static_cast<IOleClientSite*>(host));
    EXPECT_EQ(host->PreviousHandler(), nullptr);
    // Under every interface the control may ask its site for, the site is the host: one identity,
    // the host's handler, and the container's window behind the in-place site.
    ComPtr<IUnknown> hostIdentity;
    ASSERT_EQ(host->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&hostIdentity)), S_OK);
    for (const IID* iid : {&IID_IOleWindow, &IID_IOleInPlaceSite}) {
        ComPtr<IUnknown> handedOut, identity;
        ComPtr<IDocHostUIHandler> handler;
        ASSERT_EQ(site->QueryInterface(*iid, reinterpret_cast<void**>(&handedOut)), S_OK);
        ASSERT_EQ(handedOut->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
        EXPECT_EQ(identity.Get(), hostIdentity.Get());
        ASSERT_EQ(handedOut->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler)), S_OK);
        EXPECT_EQ(handler.Get(), static_cast<IDocHostUIHandler*>(host));
    }
    ComPtr<IOleInPlaceSite> inPlaceSite;
    ASSERT_EQ(site.As(inPlaceSite), S_OK);
    HWND siteWindow = nullptr;
    EXPECT_EQ(inPlaceSite->GetWindow(&siteWindow), S_OK);
    EXPECT_EQ(siteWindow, browser.m_hWnd);
    inPlaceSite.Reset();
    hostIdentity.Reset();
    site.Reset();
    // Attaching again changes nothing and makes no cycle through the host itself.
    IOleClientSite* previous = host->PreviousSite();
    EXPECT_TRUE(AttachWebHost(browser.GetControlUnknown(), host));
    EXPECT_EQ(host->PreviousSite(), previous);

    // Activation after the replacement goes through the host to the container's in-place site.
    RECT client{0, 0, 300, 200};
    EXPECT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, host, 0, browser.m_hWnd, &client), S_OK);
    EXPECT_EQ(object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, host, 0, browser.m_hWnd, &client), S_OK);
    EXPECT_TRUE(browser.IsInPlaceActive());
    EXPECT_EQ(GetParent(ControlWindow()), browser.m_hWnd);
    ASSERT_TRUE(browser.MoveWindow(RECT{0, 0, 350, 240}));
    EXPECT_EQ(WindowSize(ControlWindow()).cx, 350);
    EXPECT_EQ(WindowSize(ControlWindow()).cy, 240);

    std::wstring url = FreshUrl(server, L"/echo/after-attach");
    EXPECT_EQ(browser.Navigate(url), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return events.Saw(L"NavigateError"); }, kNavigationWaitMs)) << events.Describe();
    EXPECT_EQ(RequestsFor(server, url), 1);

    object.Reset();
    EXPECT_GT(host->ReferenceCount(), 1); // the control holds the host
    browser.DestroyWindow();
    EXPECT_EQ(browser.GetControlUnknown(), nullptr);
    EXPECT_EQ(host->ReferenceCount(), 1); // only the owner's reference is left
    host->Release();
}

TEST_F(WebBrowserTest, NavigationFiresWhatWineCanDo) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    ASSERT_TRUE(browser.Create(parent.m_hWnd, RECT{0, 0, 300, 200}, 119, &events));
    ASSERT_TRUE(browser.ConnectEvents(DIID_DWebBrowserEvents2, &raw));
    std::wstring url = FreshUrl(server, L"/echo/events");
    ASSERT_EQ(browser.Navigate(url), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return events.Saw(L"NavigateError"); }, kNavigationWaitMs)) << events.Describe();
    Pump(300);

    ASSERT_FALSE(events.seen.empty());
    EXPECT_EQ(events.seen.front().event, L"BeforeNavigate2");
    EXPECT_EQ(events.seen.front().url, url);
    EXPECT_EQ(events.seen.back().event, L"NavigateError");
    EXPECT_EQ(events.seen.back().url, url);
    EXPECT_EQ(events.seen.back().status, kNoHtmlDocumentClass);
    EXPECT_FALSE(events.Saw(L"NavigateComplete2"));
    EXPECT_FALSE(events.Saw(L"DocumentComplete"));
    EXPECT_EQ(RequestsFor(server, url), 1);

    ASSERT_FALSE(raw.ids.empty());
    EXPECT_EQ(raw.ids.front(), DISPID_BEFORENAVIGATE2);
    EXPECT_EQ(raw.ids.back(), DISPID_NAVIGATEERROR);
    ComPtr<IDispatch> document;
    browser.Browser()->get_Document(&document);
    EXPECT_FALSE(document);
}

TEST_F(WebBrowserTest, CancellingBeforeNavigate2SendsNoRequest) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    events.beforeNavigate = [](const std::wstring&, bool& cancel) { cancel = true; };
    ASSERT_TRUE(browser.Create(parent.m_hWnd, RECT{0, 0, 300, 200}, 131, &events));
    std::wstring url = FreshUrl(server, L"/echo/cancelled");
    ASSERT_EQ(browser.Navigate2(url), S_OK);
    Pump(1500);
    EXPECT_TRUE(events.Saw(L"BeforeNavigate2"));
    EXPECT_EQ(RequestsFor(server, url), 0);
}

// The navigation rules carried out the way the page windows do, on the real control.
TEST_F(WebBrowserTest, TheGameWindowFollowsLoadGameLinksToTheirHttpPart) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    events.beforeNavigate = [&](const std::wstring& url, bool&) {
        BeforeNavigateAction action = BeforeNavigateRule(PageWindow::Game, url);
        if (!action.redirectTo.empty()) browser.Navigate2(action.redirectTo);
    };
    ASSERT_TRUE(browser.Create(parent.m_hWnd, RECT{0, 0, 300, 200}, 120, &events));
    std::wstring url = FreshUrl(server, L"/echo/loadgame");
    ASSERT_EQ(browser.Navigate(L"client://loadgame" + url), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return RequestsFor(server, url) > 0; }, kNavigationWaitMs)) << events.Describe();
    Pump(500);
    EXPECT_EQ(RequestsFor(server, url), 1);
}

TEST_F(WebBrowserTest, TheWebPopUpOpensTheGameAndGoesOnLoading) {
    HttpTestServer server;
    REQUIRE_TEST_SERVER(server);
    std::wstring gameUrl;
    int openGameMessages = 0;
    events.beforeNavigate = [&](const std::wstring& url, bool&) {
        if (BeforeNavigateRule(PageWindow::WebPopup, url).openGame) {
            gameUrl = url;
            ++openGameMessages; // the window sends WM_OPENGAME to the main window here
        }
    };
    ASSERT_TRUE(browser.Create(parent.m_hWnd, RECT{0, 0, 300, 200}, 119, &events));
    std::wstring url = FreshUrl(server, L"/echo/play?client=1");
    ASSERT_EQ(browser.Navigate(url), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return events.Saw(L"NavigateError"); }, kNavigationWaitMs)) << events.Describe();
    EXPECT_EQ(gameUrl, url);
    EXPECT_EQ(openGameMessages, 1);
    EXPECT_EQ(RequestsFor(server, url), 1);
}

TEST_F(WebBrowserTest, TheControlGoesWithItsWindowOrItsObject) {
    ASSERT_TRUE(browser.Create(parent.m_hWnd, RECT{0, 0, 300, 200}, 119, &events));
    ComPtr<IWebBrowser2> automation = browser.Browser();
    StopAndQuitBrowser(automation);
    EXPECT_FALSE(automation);
    HWND hostWindow = browser.m_hWnd;
    EXPECT_TRUE(browser.DestroyWindow());
    EXPECT_FALSE(IsWindow(hostWindow));
    EXPECT_EQ(browser.GetControlUnknown(), nullptr);
    EXPECT_FALSE(browser.IsInPlaceActive());

    // An object that goes while its window still exists closes the control and the window.
    auto scoped = std::make_unique<CWebBrowser>();
    ASSERT_TRUE(scoped->Create(parent.m_hWnd, RECT{0, 0, 300, 200}, 119, &events));
    hostWindow = scoped->m_hWnd;
    scoped.reset();
    EXPECT_FALSE(IsWindow(hostWindow));
}

TEST_F(WebBrowserTest, OtherKeystrokesAreOfferedToTheBrowser) {
    ASSERT_TRUE(browser.Create(parent.m_hWnd, RECT{0, 0, 300, 200}, 131, &events));
    MSG tab = {ControlWindow(), WM_KEYDOWN, VK_TAB, 0};
    HRESULT translated = browser.TranslateAccelerator(&tab);
    // A keystroke the browser used is not dispatched again; one it did not use is.
    EXPECT_EQ(FilterPageKeystroke(PageWindow::Activation, &tab, &browser, parent.m_hWnd, nullptr),
              translated == S_OK ? TRUE : FALSE);
    MSG escape = {ControlWindow(), WM_KEYDOWN, VK_ESCAPE, 0};
    EXPECT_TRUE(FilterPageKeystroke(PageWindow::Activation, &escape, &browser, parent.m_hWnd, nullptr));
}

TEST_F(WebBrowserTest, ANonControlClassLeavesNothingBehind) {
    COleControlHost host;
    // The standard font object exists but is no control that can be activated in place.
    EXPECT_FALSE(host.CreateControl(CLSID_StdFont, parent.m_hWnd, RECT{0, 0, 10, 10}, 7));
    EXPECT_EQ(host.m_hWnd, nullptr);
    EXPECT_EQ(host.GetControlUnknown(), nullptr);
    EXPECT_EQ(GetWindow(parent.m_hWnd, GW_CHILD), nullptr);
}

} // namespace
