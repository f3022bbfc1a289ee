// The stand-in page control in the client's own container (COleControlHost, CWebBrowser,
// CWebCtrlInterFace with a CJSDispatch), against the stand-in platform's pages. The harness
// registers the control for the WebBrowser class in this executable's own Wine prefix.
#include <gtest/gtest.h>

#include <exdispid.h>
#include <mshtml.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/ComSupport.h"
#include "framework/OleSession.h"
#include "framework/Wnd.h"
#include "net/CodePages.h"
#include "tests/win/HttpTestServer.h"
#include "tests/win/TestSupport.h"
#include "web/JSDispatch.h"
#include "web/WebBrowser.h"
#include "web/WebCtrlInterFace.h"

namespace {

// Window class registered in SetUp for the top-level window that holds the browser.
constexpr wchar_t kParentClass[] = L"MorvanePageControlTestParent";
// Bound in milliseconds for every wait on a load or a navigation error.
constexpr DWORD kLoadTimeoutMs = 30000;

class ParentWnd : public CWnd {};

// One browser event as the tests compare it. number stays 0 for events that carry no status or
// flags.
struct Recorded {
    std::wstring event;
    std::wstring text;  // address, title or referrer
    long number = 0;    // status code or flags
};

// Records every browser event in arrival order and answers the cancel questions from its three
// flags, which a test sets before the navigation it concerns.
class RecordingEvents : public IBrowserEvents {
public:
    std::vector<Recorded> seen;
    bool cancelNavigation = false;
    // Defaults to true, so a new window is refused unless a test allows it.
    bool cancelNewWindow = true;
    bool cancelClosing = false;

    void OnBeforeNavigate2(IDispatch*, const std::wstring& url, bool& cancel) override {
        seen.push_back({L"BeforeNavigate2", url});
        // Only ever sets cancel, never clears it, so without the flag the control's own default
        // stands.
        if (cancelNavigation) cancel = true;
    }
    void OnNavigateComplete2(IDispatch*, const std::wstring& url) override { seen.push_back({L"NavigateComplete2", url}); }
    void OnDocumentComplete(IDispatch*, const std::wstring& url) override { seen.push_back({L"DocumentComplete", url}); }
    // The cancel argument is left untouched, so the control decides what follows an error.
    void OnNavigateError(IDispatch*, const std::wstring& url, long status, bool&) override {
        seen.push_back({L"NavigateError", url, status});
    }
    void OnNewWindow3(const std::wstring& url, const std::wstring& referrer, DWORD flags, bool& cancel) override {
        // The referrer is not recorded; the flags are kept as a long in number.
        seen.push_back({L"NewWindow3", url, static_cast<long>(flags)});
        // Unlike navigation, cancel is overwritten both ways here.
        cancel = cancelNewWindow;
    }
    void OnTitleChange(const std::wstring& title) override { seen.push_back({L"TitleChange", title}); }
    void OnWindowClosing(bool, bool& cancel) override {
        seen.push_back({L"WindowClosing", L""});
        cancel = cancelClosing;
    }

    // Adding the bool counts 0 or 1 per matching entry.
    int Count(const std::wstring& event) const {
        int count = 0;
        for (const Recorded& r : seen) count += r.event == event;
        return count;
    }
    // Searches from the end, so it finds the most recent match. The pointer is into seen and is
    // invalid once seen grows or is cleared.
    const Recorded* Last(const std::wstring& event) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
            if (it->event == event) return &*it;
        }
        return nullptr;
    }
};

// The page bridge's owner: every call it hears, as "operation:parameter".
class RecordingOwner : public IJSDispatch {
public:
    std::vector<std::wstring> calls;
    // Returned to the page by the preload call; the page writes it into its "state" span, where
    // the test expects 2.
    int preloadAnswer = 2;

    void OnShowBindBtn() override { calls.push_back(L"ShowBindBtn"); }
    void OnApiSuccess() override { calls.push_back(L"ApiSuccess"); }
    void OnApiClose() override { calls.push_back(L"ApiClose"); }
    void OnOpenGameWindowNew(std::wstring a, std::wstring b, std::wstring c) override {
        calls.push_back(L"OpenGameWindowNew:" + a + L"," + b + L"," + c);
    }
    int OnPreloadClient(std::wstring p) override {
        calls.push_back(L"PreloadClient:" + p);
        return preloadAnswer;
    }
    int OnInstallClient(std::wstring p) override {
        calls.push_back(L"InstallClient:" + p);
        // Always reports 1, whatever the page asks.
        return 1;
    }
    void OnOpenGame(std::wstring p) override { calls.push_back(L"OpenGame:" + p); }
    void OnLastClientVersion(std::wstring p) override { calls.push_back(L"LastClientVersion:" + p); }
    void OnDialogBoxTopInfo(std::wstring p) override { calls.push_back(L"DialogBoxTopInfo:" + p); }
};

// The client's host object, counting what the browser asks of its UI handler.
class CountingHost : public CWebCtrlInterFace {
public:
    int externalQueries = 0;
    int contextMenus = 0;
    int keystrokes = 0;
    int hostInfos = 0;

    // Each counting override bumps its counter, then hands the call to the client's host, so the
    // page still gets the host's real behaviour.
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** external) override {
        ++externalQueries;
        return CWebCtrlInterFace::GetExternal(external);
    }
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD id, POINT* point, IUnknown* target, IDispatch* object) override {
        ++contextMenus;
        return CWebCtrlInterFace::ShowContextMenu(id, point, target, object);
    }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message, const GUID* group, DWORD command) override {
        ++keystrokes;
        // The host's filter swallows F6 and leaves the rest to the browser.
        if (message && message->message == WM_KEYDOWN && message->wParam == VK_F6) return S_OK;
        return CWebCtrlInterFace::TranslateAccelerator(message, group, command);
    }
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override {
        ++hostInfos;
        return CWebCtrlInterFace::GetHostInfo(info);
    }
};

class PageControlTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Available()) << "no stand-in platform: MORVANE_PLATFORM_SERVER names none";
        ASSERT_TRUE(ole.Start());
        // The parent exists before the browser because the browser is created as its child, with
        // control id 119 and the events sink.
        ASSERT_TRUE(CWnd::RegisterWindowClass(kParentClass));
        ASSERT_TRUE(parent.CreateEx(0, kParentClass, L"page control test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    RECT{0, 0, 820, 620}, nullptr));
        ASSERT_TRUE(browser.Create(parent.m_hWnd, RECT{0, 0, 800, 580}, 119, &events));
        // The host is created with one reference, which the fixture holds until TearDown. The
        // bridge is given owner, a fixture member that lives as long as the host.
        host = new CountingHost;
        host->AddRef();
        host->SetBridge(new CJSDispatch(&owner));
        // The host must be attached before the first load; the in-place test expects it to have
        // been asked for host info by then.
        ASSERT_TRUE(AttachWebHost(browser.GetControlUnknown(), host));
        ASSERT_EQ(browser.SetSilent(true), S_OK);
    }
    void TearDown() override {
        // The browser goes before its parent, and the host reference is dropped only after both
        // windows are gone.
        browser.DestroyWindow();
        parent.DestroyWindow();
        if (host) host->Release();
        Pump(30);
    }

    // Navigates through dispatch member 104, as the page windows do, and waits for the load's end.
    bool Load(const std::wstring& target) {
        // Errors count as an end too, so a failed load stops the wait instead of running to the
        // timeout. The baseline lets one test load several times.
        int before = events.Count(L"DocumentComplete") + events.Count(L"NavigateError");
        if (FAILED(browser.Navigate(server.Url(target)))) return false;
        return PumpUntil([&] { return events.Count(L"DocumentComplete") + events.Count(L"NavigateError") > before; },
                         kLoadTimeoutMs);
    }

    // Null when there is no browser or no document yet, or the document lacks IHTMLDocument2.
    ComPtr<IHTMLDocument2> Document() {
        ComPtr<IDispatch> dispatch;
        ComPtr<IHTMLDocument2> document;
        if (browser.Browser() && SUCCEEDED(browser.Browser()->get_Document(&dispatch)) && dispatch) {
            dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document));
        }
        return document;
    }

    // The span walk of the web pop-up: the innerText of the span with the given id, or nothing.
    std::wstring SpanText(const std::wstring& id) {
        ComPtr<IHTMLDocument2> document = Document();
        ComPtr<IHTMLElementCollection> all;
        if (!document || FAILED(document->get_all(&all)) || !all) return L"<no document>";
        VARIANT tag;
        VariantInit(&tag);
        V_VT(&tag) = VT_BSTR;
        // The BSTR is owned by the variant and freed by VariantClear after the call.
        V_BSTR(&tag) = SysAllocString(L"span");
        ComPtr<IDispatch> spansDispatch;
        all->tags(tag, &spansDispatch);
        VariantClear(&tag);
        ComPtr<IHTMLElementCollection> spans;
        if (!spansDispatch || FAILED(spansDispatch.As(spans))) return L"<no spans>";
        LONG length = 0;
        spans->get_length(&length);
        // Linear scan; the first span whose id matches wins.
        for (LONG i = 0; i < length; ++i) {
            VARIANT index, none;
            VariantInit(&index);
            VariantInit(&none);
            V_VT(&index) = VT_I4;
            V_I4(&index) = i;
            ComPtr<IDispatch> item;
            // The second index argument is VT_EMPTY.
            spans->item(index, none, &item);
            ComPtr<IHTMLElement> element;
            if (!item || FAILED(item.As(element))) continue;
            VARIANT value;
            VariantInit(&value);
            Bstr name(L"id");
            element->getAttribute(name.Get(), 0, &value);
            // Only a string id is compared; any other attribute type counts as no match.
            bool match = V_VT(&value) == VT_BSTR && V_BSTR(&value) && id == V_BSTR(&value);
            VariantClear(&value);
            if (!match) continue;
            BSTR text = nullptr;
            element->get_innerText(&text);
            // A null innerText becomes an empty string.
            std::wstring result = text ? text : L"";
            SysFreeString(text);
            return result;
        }
        return L"<not found>";
    }

    // Calls a function of the page's script through the document's Script object.
    HRESULT CallPage(const wchar_t* function, std::vector<VARIANT> argumentsInOrder, VARIANT* result = nullptr) {
        ComPtr<IHTMLDocument2> document = Document();
        ComPtr<IDispatch> script;
        if (!document || FAILED(document->get_Script(&script)) || !script) return E_FAIL;
        DISPID id = 0;
        LPOLESTR name = const_cast<LPOLESTR>(function);
        // A failure here is returned as it is; an unknown function gives DISP_E_UNKNOWNNAME.
        HRESULT hr = script->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr)) return hr;
        // IDispatch::Invoke takes arguments last-first, so the list is reversed. For example, {2,
        // 300, 400, 1} is passed as {1, 400, 300, 2}.
        std::vector<VARIANT> reversed(argumentsInOrder.rbegin(), argumentsInOrder.rend());
        DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        return script->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr, nullptr);
    }

    // Null when there is no control or it does not expose IOleWindow.
    HWND ControlWindow() {
        ComPtr<IOleWindow> window;
        HWND handle = nullptr;
        if (browser.GetControlUnknown() &&
            SUCCEEDED(browser.GetControlUnknown()->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)))) {
            window->GetWindow(&handle);
        }
        return handle;
    }

    // Clicks the page at a point of the control's window (the one-link pages put their link there).
    void Click(int x, int y) {
        HWND window = ControlWindow();
        // Posted, not sent: the click takes effect only when a later pump runs.
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    bool ServerSaw(const std::string& fragment, DWORD timeoutMs = 5000) {
        // Pumps messages while polling, so the page can keep working while the log is searched.
        return PumpUntil([&] { return server.Log().find(fragment) != std::string::npos; }, timeoutMs);
    }

    // Members are built in this order and destroyed in reverse, so the server outlives the browser
    // and the sinks.
    HttpTestServer server{L"MORVANE_PLATFORM_SERVER"};
    COleSession ole;
    ParentWnd parent;
    CWebBrowser browser;
    RecordingEvents events;
    RecordingOwner owner;
    CountingHost* host = nullptr;
};

TEST_F(PageControlTest, TheStandInIsInPlaceInAChildWindowThatFollowsItsHost) {
    HWND control = ControlWindow();
    ASSERT_NE(control, nullptr);
    wchar_t className[64] = {};
    GetClassNameW(control, className, 64);
    // The control's class name proves that the registered control was created, not another one.
    EXPECT_STREQ(className, L"MorvanePageControlView") << "Wine's own control answered: is the stand-in registered?";
    EXPECT_EQ(GetParent(control), browser.m_hWnd);
    EXPECT_TRUE(browser.IsInPlaceActive());
    ASSERT_TRUE(browser.MoveWindow(RECT{0, 0, 420, 260}));
    RECT rect;
    GetWindowRect(control, &rect);
    // Resizing the browser must resize the control's window to exactly the same size.
    EXPECT_EQ(rect.right - rect.left, 420);
    EXPECT_EQ(rect.bottom - rect.top, 260);
    VARIANT_BOOL silent = VARIANT_FALSE;
    ASSERT_EQ(browser.Browser()->get_Silent(&silent), S_OK);
    EXPECT_EQ(silent, VARIANT_TRUE); // put through dispatch member 551, read through the vtable
    EXPECT_GE(host->hostInfos, 1);   // asked when the host became the site
}

TEST_F(PageControlTest, ThePortalLoadsWithTheBrowserEventsInOrder) {
    // Exactly these four events must arrive, in this order, for one load.
    ASSERT_TRUE(Load(L"/game/s/mrvn/?uid=abc"));
    std::wstring url = server.Url(L"/game/s/mrvn/?uid=abc");
    std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"BeforeNavigate2", url}, {L"NavigateComplete2", url}, {L"TitleChange", L"魔域之门 Morvane"},
        {L"DocumentComplete", url}};
    ASSERT_EQ(events.seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events.seen[i].event, expected[i].first) << i;
        EXPECT_EQ(WideToUtf8(events.seen[i].text), WideToUtf8(expected[i].second)) << i;
    }
    BSTR location = nullptr;
    ASSERT_EQ(browser.Browser()->get_LocationURL(&location), S_OK);
    EXPECT_EQ(WideToUtf8(location), WideToUtf8(url));
    SysFreeString(location);
    EXPECT_TRUE(ServerSaw("\"path\": \"/game/s/mrvn/\""));
    // The page's own script asked the bridge for the client's version while loading.
    EXPECT_EQ(WideToUtf8(SpanText(L"state")), WideToUtf8(L"客户端版本：1001"));
    // The page's script reached window.external, which the host answered once.
    EXPECT_EQ(host->externalQueries, 1);
}

TEST_F(PageControlTest, CancelInBeforeNavigate2StopsTheLoad) {
    // Every navigation is refused from here on, so nothing may reach the server or build a
    // document.
    events.cancelNavigation = true;
    ASSERT_EQ(browser.Navigate(server.Url(L"/news/cancelled.html")), S_OK);
    // The fixed 800 ms gives a refused load time to show up if it were started anyway.
    Pump(800);
    EXPECT_EQ(events.Count(L"BeforeNavigate2"), 1);
    EXPECT_EQ(events.Count(L"NavigateComplete2") + events.Count(L"DocumentComplete"), 0);
    EXPECT_EQ(server.Log().find("/news/cancelled.html"), std::string::npos);
    EXPECT_FALSE(Document());
}

TEST_F(PageControlTest, TheUsrSpanWalkFindsTheUserName) {
    ASSERT_TRUE(Load(L"/game/s/mrvn/"));
    EXPECT_EQ(WideToUtf8(SpanText(L"usr")), WideToUtf8(L"玩家"));
    // An unknown id gives the "<not found>" marker, not an empty string.
    EXPECT_EQ(SpanText(L"nobody"), L"<not found>");
    // A page in the simplified-Chinese code page is decoded by its declared character set.
    ASSERT_TRUE(Load(L"/gbk/"));
    EXPECT_EQ(WideToUtf8(SpanText(L"usr")), WideToUtf8(L"张三"));
}

// What the bridge hears when a page script calls window.external, with the engine's own arguments.
TEST_F(PageControlTest, PageScriptsReachTheBridgeWithTheirArguments) {
    ASSERT_TRUE(Load(L"/game/s/mrvn/"));
    std::wstring base = server.Base();
    // Numbers arrive as their text ('9' and 9 both give "9", 9.5 gives "9.5"), and a missing
    // argument arrives as empty text.
    struct Case {
        const wchar_t* script;
        std::wstring expected;
    } cases[] = {
        {L"external.WD_JAPI('LastClientVersion', '9')", L"LastClientVersion:9"},
        {L"external.WD_JAPI('LastClientVersion', 9)", L"LastClientVersion:9"},
        {L"window.external.WD_JAPI('LastClientVersion', 9.5)", L"LastClientVersion:9.5"},
        {L"external.WD_JAPI('LastClientVersion')", L"LastClientVersion:"},
        {L"announce()", L"LastClientVersion:9|1002|" + base + L"/clients/update.exe"},
        {L"openGame('1', '双线一区')", L"OpenGame:" + base + L"/game/play/?server=1|1|双线一区"},
        {L"openGameWindowNew('4', '网通四区')", L"OpenGameWindowNew:" + base + L"/game/play/?server=4,4,网通四区"},
    };
    for (const Case& c : cases) {
        // Calls are cleared per case so each script must cause exactly one call.
        owner.calls.clear();
        ASSERT_EQ(browser.Navigate(std::wstring(L"javascript:") + c.script), S_OK);
        // Checked right after Navigate with no pump, so the javascript: call must land during
        // Navigate itself.
        ASSERT_EQ(owner.calls.size(), 1u) << WideToUtf8(c.script);
        EXPECT_EQ(WideToUtf8(owner.calls[0]), WideToUtf8(c.expected)) << WideToUtf8(c.script);
    }
    // A result goes back to the page: the preload answer lands in the page's text.
    owner.calls.clear();
    VARIANT none;
    VariantInit(&none);
    // The preload result goes back into the page, which shows it in its state span.
    ASSERT_EQ(CallPage(L"preload", {}, &none), S_OK);
    EXPECT_EQ(WideToUtf8(owner.calls.at(0)), WideToUtf8(L"PreloadClient:7|helper|" + base + L"/clients/helper.exe"));
    EXPECT_EQ(WideToUtf8(SpanText(L"state")), WideToUtf8(L"预载：2"));
    EXPECT_EQ(host->externalQueries, 1); // once per document, not once per call
}

TEST_F(PageControlTest, ClientCallJsReachesTheGamePageWhichReportsToTheServer) {
    ASSERT_TRUE(Load(L"/game/play/?server=1"));
    // Four VT_I4 variants in the page's own order; they own nothing, so they need no clearing.
    VARIANT arguments[4];
    int values[4] = {2, 300, 400, 1};
    for (int i = 0; i < 4; ++i) {
        VariantInit(&arguments[i]);
        V_VT(&arguments[i]) = VT_I4;
        V_I4(&arguments[i]) = values[i];
    }
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(CallPage(L"clientCallJs", {arguments[0], arguments[1], arguments[2], arguments[3]}, &result), S_OK);
    // The page's return value comes back as an integer.
    EXPECT_EQ(V_VT(&result), VT_I4);
    EXPECT_TRUE(ServerSaw("\"args\": [\"2,300,400,1\"]"));
    EXPECT_TRUE(ServerSaw("\"types\": [\"number,number\"]"));
    // An unknown function fails at name lookup with DISP_E_UNKNOWNNAME.
    EXPECT_EQ(CallPage(L"noSuchFunction", {}), DISP_E_UNKNOWNNAME);
}

TEST_F(PageControlTest, WindowCloseRaisesWindowClosingAndItsCancelKeepsThePage) {
    // The first load refuses the close, so the document must survive.
    events.cancelClosing = true;
    ASSERT_TRUE(Load(L"/game/s/close/"));
    // The close page asks to close on its own; this waits up to 3 seconds for it.
    ASSERT_TRUE(PumpUntil([&] { return events.Count(L"WindowClosing") == 1; }, 3000));
    // The short pump lets a close that was wrongly carried out finish before the document check.
    Pump(100);
    EXPECT_TRUE(Document()); // cancelled: the page stays

    events.cancelClosing = false;
    ASSERT_TRUE(Load(L"/game/s/close/"));
    // Events pile up across loads, so the second close makes the count 2.
    ASSERT_TRUE(PumpUntil([&] { return events.Count(L"WindowClosing") == 2; }, 3000));
    Pump(100);
    EXPECT_FALSE(Document());
}

TEST_F(PageControlTest, NewWindowsRaiseNewWindow3AndLinksGoThroughBeforeNavigate2) {
    ASSERT_TRUE(Load(L"/test/one-link?href=/news/1.html&target=_blank"));
    // The one-link page puts its link at (20, 14).
    Click(20, 14);
    ASSERT_TRUE(PumpUntil([&] { return events.Count(L"NewWindow3") == 1; }, 3000));
    EXPECT_EQ(WideToUtf8(events.Last(L"NewWindow3")->text), WideToUtf8(server.Url(L"/news/1.html")));
    // A _blank link raises NewWindow3 only; this control does not navigate, so the page's own load
    // is the sole BeforeNavigate2.
    EXPECT_EQ(events.Count(L"BeforeNavigate2"), 1); // only the page's own load

    ASSERT_EQ(browser.Navigate(L"javascript:window.open('/help/x.html')"), S_OK);
    // Checked without a pump: window.open from a javascript: URL raises NewWindow3 during
    // Navigate.
    ASSERT_EQ(events.Count(L"NewWindow3"), 2);
    EXPECT_EQ(WideToUtf8(events.Last(L"NewWindow3")->text), WideToUtf8(server.Url(L"/help/x.html")));

    // A plain link navigates through BeforeNavigate2, whose cancel the host decides.
    ASSERT_TRUE(Load(L"/test/one-link?href=/news/2.html"));
    // Cleared so that entry 0 is the click's own navigation.
    events.seen.clear();
    Click(20, 14);
    ASSERT_TRUE(PumpUntil([&] { return events.Count(L"DocumentComplete") == 1; }, kLoadTimeoutMs));
    EXPECT_EQ(WideToUtf8(events.seen.at(0).text), WideToUtf8(server.Url(L"/news/2.html")));
    EXPECT_EQ(events.seen.at(0).event, L"BeforeNavigate2");

    // An onclick that returns false keeps the link from being followed.
    ASSERT_TRUE(Load(L"/test/one-link?href=/news/3.html&onclick=return%20false;"));
    Click(20, 14);
    // The fixed 500 ms gives a followed link time to reach the server, where it must not appear.
    Pump(500);
    EXPECT_EQ(server.Requests("/news/3.html"), 0);
}

TEST_F(PageControlTest, HttpErrorsAndRefusedConnectionsRaiseNavigateError) {
    // Load counts errors as an end, so it returns true on a 404.
    ASSERT_TRUE(Load(L"/no/such/page"));
    ASSERT_TRUE(events.Last(L"NavigateError"));
    EXPECT_EQ(events.Last(L"NavigateError")->number, 404);
    EXPECT_EQ(events.Count(L"DocumentComplete"), 0);

    // Port 1 on the loopback address refuses the connection; the error number is an HRESULT, not
    // an HTTP status.
    ASSERT_EQ(browser.Navigate(L"http://127.0.0.1:1/"), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return events.Count(L"NavigateError") == 2; }, kLoadTimeoutMs));
    EXPECT_EQ(events.Last(L"NavigateError")->number, static_cast<long>(0x800C0004)); // INET_E_CANNOT_CONNECT
}

TEST_F(PageControlTest, TheHostsKeystrokeFilterAndContextMenuHaveTheirTurn) {
    ASSERT_TRUE(Load(L"/game/s/mrvn/"));
    // Only the window, message and wParam are set; the rest stays zero.
    MSG f6 = {ControlWindow(), WM_KEYDOWN, VK_F6, 0};
    EXPECT_EQ(browser.TranslateAccelerator(&f6), S_OK); // the host used it
    MSG tab = {ControlWindow(), WM_KEYDOWN, VK_TAB, 0};
    // S_FALSE means nobody used the Tab key. Together with F6 that makes two keystrokes the host
    // saw.
    EXPECT_EQ(browser.TranslateAccelerator(&tab), S_FALSE);
    EXPECT_EQ(host->keystrokes, 2);
    // F5, left to the browser, reloads the page.
    int requests = server.Requests("/game/s/mrvn/");
    MSG f5 = {ControlWindow(), WM_KEYDOWN, VK_F5, 0};
    EXPECT_EQ(browser.TranslateAccelerator(&f5), S_OK);
    // The browser's S_OK for F5 must come with exactly one more request for the page.
    EXPECT_TRUE(PumpUntil([&] { return server.Requests("/game/s/mrvn/") == requests + 1; }, 5000));

    // SendMessageW returns after the handler ran, so the counter can be checked right away.
    SendMessageW(ControlWindow(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(ControlWindow()), MAKELPARAM(30, 30));
    EXPECT_EQ(host->contextMenus, 1);
}

// Pages that try to hang or break the control: each ends in bounded time and leaves it working.
class HostilePageTest : public PageControlTest, public testing::WithParamInterface<const wchar_t*> {};

// Each page must finish loading in under 20 seconds with DocumentComplete last. After a forced
// repaint, the portal must still load and read normally.
TEST_P(HostilePageTest, NeitherHangsNorCrashesTheHost) {
    DWORD start = GetTickCount();
    ASSERT_TRUE(Load(GetParam()));
    EXPECT_EQ(events.seen.back().event, L"DocumentComplete");
    EXPECT_LT(GetTickCount() - start, 20000u);
    RedrawWindow(ControlWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Still answering afterwards.
    ASSERT_TRUE(Load(L"/game/s/mrvn/"));
    EXPECT_EQ(WideToUtf8(SpanText(L"usr")), WideToUtf8(L"玩家"));
}

// One run per page: malformed markup, deep nesting and a large document.
INSTANTIATE_TEST_SUITE_P(Pages, HostilePageTest,
                         testing::Values(L"/hostile/malformed", L"/hostile/deep", L"/hostile/big"));

// An endless script loop is NOT bounded under Wine 8: its JScript engine neither polls the site's
// IActiveScriptSiteInterruptPoll nor honours InterruptScriptThread from the watchdog thread, so the
// page's load never returns. Kept, disabled, to be run where the engine can be interrupted.
TEST_F(PageControlTest, DISABLED_AnEndlessScriptLoopIsStoppedAtTheTimeLimit) {
    DWORD start = GetTickCount();
    ASSERT_TRUE(Load(L"/hostile/loop"));
    // The bound is 10 seconds from the start of the load.
    EXPECT_LT(GetTickCount() - start, 10000u);
    EXPECT_EQ(events.seen.back().event, L"DocumentComplete");
}

// Holds the portal on screen for a screenshot when PAGECONTROL_HOLD_MS is set (not a check).
TEST_F(PageControlTest, ThePortalStaysOnScreenWhenAsked) {
    wchar_t hold[16] = {};
    if (GetEnvironmentVariableW(L"PAGECONTROL_HOLD_MS", hold, 16) == 0) GTEST_SKIP() << "PAGECONTROL_HOLD_MS not set";
    ASSERT_TRUE(Load(L"/game/s/mrvn/"));
    // Only pumps for the given milliseconds, keeping the portal drawn and responsive; nothing is
    // checked.
    Pump(static_cast<DWORD>(_wtoi(hold)));
}

}  // namespace
