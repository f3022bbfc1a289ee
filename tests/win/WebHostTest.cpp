// The browser host object, the event sink and the keystroke filter, called the way the browser and
// the message loop call them.
#include <gtest/gtest.h>

#include <exdispid.h>
#include <mshtmhst.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/ComPtr.h"
#include "framework/Wnd.h"
#include "web/PageActions.h"
#include "web/PageRules.h"
#include "web/WebBrowser.h"
#include "web/WebCtrlInterFace.h"

namespace {

// A bridge whose end can be seen.
class WatchedBridge : public CJSDispatch {
public:
    explicit WatchedBridge(bool* deleted) : deleted_(deleted) {}
    ~WatchedBridge() override { *deleted_ = true; }

private:
    bool* deleted_;
};

// Owns one reference of a new host, as a page window does.
struct OwnedHost {
    CWebCtrlInterFace* host = new CWebCtrlInterFace;
    OwnedHost() { host->AddRef(); }
    ~OwnedHost() {
        if (host) host->Release();
    }
};

constexpr HRESULT kForwarded = MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_ITF, 0x77);

// A container site with a handler of its own: records what reaches it and answers kForwarded.
class PreviousSite : public IOleClientSite, public IDocHostUIHandler {
public:
    std::vector<std::string> calls;
    std::vector<IID> queried;
    HRESULT dropTargetAnswer = kForwarded;
    LONG refs = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        queried.push_back(iid);
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
            *object = static_cast<IOleClientSite*>(this);
        } else if (IsEqualIID(iid, IID_IDocHostUIHandler)) {
            *object = static_cast<IDocHostUIHandler*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }

    HRESULT STDMETHODCALLTYPE SaveObject() override { return Seen("SaveObject"); }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return Seen("GetMoniker"); }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer**) override { return Seen("GetContainer"); }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return Seen("ShowObject"); }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return Seen("OnShowWindow"); }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return Seen("RequestNewObjectLayout"); }

    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override {
        return Seen("ShowContextMenu");
    }
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO*) override { return Seen("GetHostInfo"); }
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                     IOleInPlaceUIWindow*) override {
        return Seen("ShowUI");
    }
    HRESULT STDMETHODCALLTYPE HideUI() override { return Seen("HideUI"); }
    HRESULT STDMETHODCALLTYPE UpdateUI() override { return Seen("UpdateUI"); }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return Seen("EnableModeless"); }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return Seen("OnDocWindowActivate"); }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return Seen("OnFrameWindowActivate"); }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return Seen("ResizeBorder"); }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override {
        return Seen("TranslateAccelerator");
    }
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR*, DWORD) override { return Seen("GetOptionKeyPath"); }
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget**) override {
        Seen("GetDropTarget");
        return dropTargetAnswer;
    }
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch**) override { return Seen("GetExternal"); }
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR*) override { return Seen("TranslateUrl"); }
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject**) override {
        return Seen("FilterDataObject");
    }

private:
    HRESULT Seen(const char* name) {
        calls.push_back(name);
        return kForwarded;
    }
};

// Every operation of the host that has an answer of its own, called with out-parameters preset to
// garbage so that a forgotten null shows.
struct HostCall {
    const char* name;
    HRESULT (*call)(CWebCtrlInterFace& host, void** out);
};

const HostCall kHostCalls[] = {
    {"SaveObject", [](CWebCtrlInterFace& h, void**) { return h.SaveObject(); }},
    {"GetMoniker", [](CWebCtrlInterFace& h, void** out) {
         return h.GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, reinterpret_cast<IMoniker**>(out));
     }},
    {"GetContainer", [](CWebCtrlInterFace& h, void** out) {
         return h.GetContainer(reinterpret_cast<IOleContainer**>(out));
     }},
    {"ShowObject", [](CWebCtrlInterFace& h, void**) { return h.ShowObject(); }},
    {"OnShowWindow", [](CWebCtrlInterFace& h, void**) { return h.OnShowWindow(TRUE); }},
    {"RequestNewObjectLayout", [](CWebCtrlInterFace& h, void**) { return h.RequestNewObjectLayout(); }},
    {"ShowContextMenu", [](CWebCtrlInterFace& h, void**) {
         POINT at{5, 5};
         return h.ShowContextMenu(0, &at, nullptr, nullptr);
     }},
    {"ShowUI", [](CWebCtrlInterFace& h, void**) { return h.ShowUI(0, nullptr, nullptr, nullptr, nullptr); }},
    {"HideUI", [](CWebCtrlInterFace& h, void**) { return h.HideUI(); }},
    {"UpdateUI", [](CWebCtrlInterFace& h, void**) { return h.UpdateUI(); }},
    {"EnableModeless", [](CWebCtrlInterFace& h, void**) { return h.EnableModeless(TRUE); }},
    {"OnDocWindowActivate", [](CWebCtrlInterFace& h, void**) { return h.OnDocWindowActivate(TRUE); }},
    {"OnFrameWindowActivate", [](CWebCtrlInterFace& h, void**) { return h.OnFrameWindowActivate(TRUE); }},
    {"ResizeBorder", [](CWebCtrlInterFace& h, void**) {
         RECT border{};
         return h.ResizeBorder(&border, nullptr, TRUE);
     }},
    {"TranslateAccelerator", [](CWebCtrlInterFace& h, void**) {
         MSG message = {};
         return h.TranslateAccelerator(&message, nullptr, 0);
     }},
    {"GetOptionKeyPath", [](CWebCtrlInterFace& h, void** out) {
         return h.GetOptionKeyPath(reinterpret_cast<LPOLESTR*>(out), 0);
     }},
    {"GetDropTarget", [](CWebCtrlInterFace& h, void** out) {
         return h.GetDropTarget(nullptr, reinterpret_cast<IDropTarget**>(out));
     }},
    {"GetExternal", [](CWebCtrlInterFace& h, void** out) { return h.GetExternal(reinterpret_cast<IDispatch**>(out)); }},
    {"TranslateUrl", [](CWebCtrlInterFace& h, void** out) {
         wchar_t url[] = L"http://p.example/";
         return h.TranslateUrl(0, url, reinterpret_cast<LPWSTR*>(out));
     }},
    {"FilterDataObject", [](CWebCtrlInterFace& h, void** out) {
         return h.FilterDataObject(nullptr, reinterpret_cast<IDataObject**>(out));
     }},
};

HRESULT AloneAnswer(const std::string& name) {
    if (name == "SaveObject") return E_FAIL;
    if (name == "GetContainer") return E_NOINTERFACE;
    if (name == "ShowObject" || name == "OnShowWindow" || name == "ShowContextMenu") return S_OK;
    if (name == "ShowUI" || name == "TranslateUrl" || name == "FilterDataObject") return S_FALSE;
    return E_NOTIMPL;
}

TEST(WebCtrlInterFace, AnswersOfAHostWithoutPreviousSite) {
    OwnedHost owned;
    for (const HostCall& c : kHostCalls) {
        void* out = reinterpret_cast<void*>(0x1234);
        EXPECT_EQ(c.call(*owned.host, &out), AloneAnswer(c.name)) << c.name;
        bool hasOut = c.name == std::string("GetMoniker") || c.name == std::string("GetContainer") ||
                      c.name == std::string("GetOptionKeyPath") || c.name == std::string("GetDropTarget") ||
                      c.name == std::string("GetExternal") || c.name == std::string("TranslateUrl") ||
                      c.name == std::string("FilterDataObject");
        if (hasOut) EXPECT_EQ(out, nullptr) << c.name;
    }
    // No page scroll bars, no 3-D border.
    DOCHOSTUIINFO info = {};
    info.dwDoubleClick = 7;
    ASSERT_EQ(owned.host->GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.cbSize, 20u);
    EXPECT_EQ(info.dwFlags, static_cast<DWORD>(DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO));
    EXPECT_EQ(info.dwFlags, 12u);
    EXPECT_EQ(info.dwDoubleClick, 0u);
}

TEST(WebCtrlInterFace, EverythingButTheContextMenuGoesToThePreviousSite) {
    PreviousSite previous;
    {
        OwnedHost owned;
        owned.host->SetPreviousSite(&previous);
        EXPECT_EQ(owned.host->PreviousHandler(), static_cast<IDocHostUIHandler*>(&previous));
        EXPECT_EQ(previous.refs, 2); // the site and its handler
        for (const HostCall& c : kHostCalls) {
            previous.calls.clear();
            void* out = nullptr;
            HRESULT hr = c.call(*owned.host, &out);
            if (c.name == std::string("ShowContextMenu")) {
                EXPECT_EQ(hr, S_OK);
                EXPECT_TRUE(previous.calls.empty()) << "never forwarded";
            } else {
                EXPECT_EQ(hr, kForwarded) << c.name;
                EXPECT_EQ(previous.calls, std::vector<std::string>{c.name});
            }
        }
        DOCHOSTUIINFO info = {};
        previous.calls.clear();
        EXPECT_EQ(owned.host->GetHostInfo(&info), kForwarded);
        EXPECT_EQ(previous.calls, std::vector<std::string>{"GetHostInfo"});

        // The previous handler's "no drop target of mine" becomes a failure.
        previous.dropTargetAnswer = S_FALSE;
        IDropTarget* target = nullptr;
        EXPECT_EQ(owned.host->GetDropTarget(nullptr, &target), E_FAIL);

        // The bridge comes before the previous handler's external object.
        bool deleted = false;
        auto* bridge = new WatchedBridge(&deleted);
        owned.host->SetBridge(bridge);
        previous.calls.clear();
        IDispatch* external = nullptr;
        ASSERT_EQ(owned.host->GetExternal(&external), S_OK);
        EXPECT_EQ(external, static_cast<IDispatch*>(bridge));
        EXPECT_EQ(bridge->ReferenceCount(), 1);
        EXPECT_TRUE(previous.calls.empty());
        external->Release();
    }
    // The host's end gives back what it held of the previous site.
    EXPECT_EQ(previous.refs, 0);
}

TEST(WebCtrlInterFace, InterfacesOfTheHost) {
    OwnedHost owned;
    CWebCtrlInterFace& host = *owned.host;
    void* unknown = nullptr;
    void* site = nullptr;
    void* handler = nullptr;
    ASSERT_EQ(host.QueryInterface(IID_IUnknown, &unknown), S_OK);
    ASSERT_EQ(host.QueryInterface(IID_IOleClientSite, &site), S_OK);
    ASSERT_EQ(host.QueryInterface(IID_IDocHostUIHandler, &handler), S_OK);
    EXPECT_EQ(unknown, static_cast<IOleClientSite*>(&host));
    EXPECT_EQ(site, unknown);
    EXPECT_EQ(handler, static_cast<IDocHostUIHandler*>(&host));
    EXPECT_NE(handler, unknown);
    EXPECT_EQ(host.ReferenceCount(), 4);
    host.Release();
    host.Release();
    host.Release();

    const IID* refused[] = {&__uuidof(IDocHostUIHandler2), &__uuidof(IDocHostShowUI), &IID_IDispatch,
                            &IID_IOleInPlaceSite, &IID_IOleWindow, &IID_IOleControlSite, &IID_IServiceProvider};
    for (const IID* iid : refused) {
        void* out = &host;
        EXPECT_EQ(host.QueryInterface(*iid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(host.QueryInterface(IID_IUnknown, nullptr), E_INVALIDARG);
    static void* const kReadOnly = nullptr;
    EXPECT_EQ(host.QueryInterface(IID_IUnknown, const_cast<void**>(&kReadOnly)), E_INVALIDARG);
    EXPECT_EQ(host.ReferenceCount(), 1);
}

TEST(WebCtrlInterFace, InPlaceInterfacesAreAskedOfThePreviousSite) {
    PreviousSite previous;
    OwnedHost owned;
    owned.host->SetPreviousSite(&previous);
    for (const IID* iid : {&IID_IOleInPlaceSite, &IID_IOleInPlaceSiteEx, &IID_IOleInPlaceSiteWindowless,
                           &IID_IOleWindow, &IID_IOleControlSite}) {
        previous.queried.clear();
        void* out = nullptr;
        EXPECT_EQ(owned.host->QueryInterface(*iid, &out), E_NOINTERFACE);
        ASSERT_EQ(previous.queried.size(), 1u);
        EXPECT_TRUE(IsEqualIID(previous.queried[0], *iid));
    }
    // Other interfaces stay the host's own business.
    previous.queried.clear();
    void* out = nullptr;
    EXPECT_EQ(owned.host->QueryInterface(__uuidof(IDocHostShowUI), &out), E_NOINTERFACE);
    EXPECT_EQ(owned.host->QueryInterface(IID_IDispatch, &out), E_NOINTERFACE);
    EXPECT_TRUE(previous.queried.empty());
}

TEST(WebCtrlInterFace, TheHostDeletesItsBridgeAtItsEnd) {
    bool deleted = false;
    auto* host = new CWebCtrlInterFace;
    host->AddRef();
    auto* bridge = new WatchedBridge(&deleted);
    host->SetBridge(bridge);
    // The page holding the bridge does not keep it alive, and its releases never delete it.
    IDispatch* external = nullptr;
    ASSERT_EQ(host->GetExternal(&external), S_OK);
    EXPECT_EQ(external->Release(), 0u);
    EXPECT_FALSE(deleted);

    // A second holder of the host (the browser) keeps both.
    host->AddRef();
    EXPECT_EQ(host->Release(), 1u);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(host->Release(), 0u);
    EXPECT_TRUE(deleted);

    // Replacing a bridge deletes the old one.
    bool firstDeleted = false, secondDeleted = false;
    OwnedHost owned;
    owned.host->SetBridge(new WatchedBridge(&firstDeleted));
    owned.host->SetBridge(new WatchedBridge(&secondDeleted));
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
    owned.host->Release();
    owned.host = nullptr;
    EXPECT_TRUE(secondDeleted);
}

TEST(WebCtrlInterFace, AttachNeedsABrowserControlAndAHost) {
    OwnedHost owned;
    CJSDispatch notABrowser;
    EXPECT_FALSE(AttachWebHost(nullptr, owned.host));
    EXPECT_FALSE(AttachWebHost(&notABrowser, owned.host));
    EXPECT_EQ(owned.host->PreviousSite(), nullptr);
    EXPECT_EQ(owned.host->ReferenceCount(), 1);
}

// Events as the control sends them: arguments last first, addresses as references to VARIANTs,
// cancel flags as references to VARIANT_BOOLs.
class EventCall {
public:
    // Arguments in the event's order.
    explicit EventCall(std::vector<VARIANT> inEventOrder) : stored_(inEventOrder.rbegin(), inEventOrder.rend()) {
        params.rgvarg = stored_.data();
        params.cArgs = static_cast<UINT>(stored_.size());
    }
    EventCall(const EventCall&) = delete;
    EventCall& operator=(const EventCall&) = delete;
    DISPPARAMS params = {};

private:
    std::vector<VARIANT> stored_;
};

VARIANT RefTo(VARIANT* target) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v) = target;
    return v;
}

VARIANT BoolRef(VARIANT_BOOL* target) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&v) = target;
    return v;
}

VARIANT Plain(VARTYPE type) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = type;
    return v;
}

// A page window's handler that carries out the rules of one window kind.
class RuleHandler : public IBrowserEvents {
public:
    explicit RuleHandler(PageWindow window) : window_(window) {}
    std::vector<std::wstring> seen;
    std::wstring gameUrl, shellOpened, redirectedTo;
    bool chatClosed = false;

    void OnBeforeNavigate2(IDispatch*, const std::wstring& url, bool&) override {
        seen.push_back(L"BeforeNavigate2 " + url);
        BeforeNavigateAction action = BeforeNavigateRule(window_, url);
        if (action.openGame) gameUrl = url;
        redirectedTo = action.redirectTo;
    }
    void OnNewWindow3(const std::wstring& url, const std::wstring& referrer, DWORD flags, bool& cancel) override {
        seen.push_back(L"NewWindow3 " + url + L" from " + referrer + L" " + std::to_wstring(flags));
        NewWindowAction action = NewWindowRule(window_, url);
        cancel = action.cancel;
        if (action.takeGameUrl) gameUrl = url;
        if (action.openWithShell) shellOpened = url;
    }
    void OnWindowClosing(bool child, bool& cancel) override {
        seen.push_back(child ? L"WindowClosing child" : L"WindowClosing");
        WindowClosingAction action = WindowClosingRule(window_);
        cancel = action.cancel;
        chatClosed = action.closeChat;
    }
    void OnDocumentComplete(IDispatch* frame, const std::wstring& url) override {
        seen.push_back(L"DocumentComplete " + url + (frame ? L" frame" : L""));
    }
    void OnNavigateComplete2(IDispatch*, const std::wstring& url) override { seen.push_back(L"NavigateComplete2 " + url); }
    void OnTitleChange(const std::wstring& title) override { seen.push_back(L"TitleChange " + title); }
    void OnNavigateError(IDispatch*, const std::wstring& url, long status, bool& cancel) override {
        seen.push_back(L"NavigateError " + url + L" " + std::to_wstring(status));
        cancel = true;
    }

private:
    PageWindow window_;
};

class EventSinkTest : public testing::Test {
protected:
    void SetUp() override { url = SysAllocString(L"http://p.example/play?client=1"); }
    void TearDown() override { SysFreeString(url); }

    HRESULT Fire(CBrowserEventSink* sink, DISPID id, EventCall& call) {
        return sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &call.params, nullptr, nullptr, nullptr);
    }

    // NewWindow3(ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl) for one window kind.
    VARIANT_BOOL NewWindow(RuleHandler& handler, const wchar_t* address) {
        auto* sink = new CBrowserEventSink(&handler);
        VARIANT_BOOL cancel = VARIANT_FALSE;
        IDispatch* newBrowser = nullptr;
        VARIANT out = Plain(VT_BYREF | VT_DISPATCH);
        V_DISPATCHREF(&out) = &newBrowser;
        VARIANT flags = Plain(VT_I4);
        V_I4(&flags) = 6;
        VARIANT context = Plain(VT_BSTR);
        V_BSTR(&context) = SysAllocString(L"http://p.example/");
        VARIANT target = Plain(VT_BSTR);
        V_BSTR(&target) = SysAllocString(address);
        {
            EventCall call({out, BoolRef(&cancel), flags, context, target});
            EXPECT_EQ(Fire(sink, DISPID_NEWWINDOW3, call), S_OK);
        }
        VariantClear(&context);
        VariantClear(&target);
        sink->Release();
        return cancel;
    }

    BSTR url = nullptr;
};

TEST_F(EventSinkTest, BeforeNavigate2ReadsTheAddressBehindItsReference) {
    RuleHandler handler(PageWindow::WebPopup);
    auto* sink = new CBrowserEventSink(&handler);
    VARIANT address = Plain(VT_BSTR);
    V_BSTR(&address) = url;
    VARIANT flags = Plain(VT_I4), frame = Plain(VT_BSTR), post = Plain(VT_EMPTY), headers = Plain(VT_BSTR);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    EventCall call({Plain(VT_DISPATCH), RefTo(&address), RefTo(&flags), RefTo(&frame), RefTo(&post),
                    RefTo(&headers), BoolRef(&cancel)});
    EXPECT_EQ(Fire(sink, DISPID_BEFORENAVIGATE2, call), S_OK);
    EXPECT_EQ(handler.seen, std::vector<std::wstring>{L"BeforeNavigate2 http://p.example/play?client=1"});
    EXPECT_EQ(handler.gameUrl, L"http://p.example/play?client=1");
    EXPECT_EQ(cancel, VARIANT_FALSE); // the pop-up goes on loading the address
    sink->Release();
}

TEST_F(EventSinkTest, NewWindowsPerWindowKind) {
    const wchar_t* shop = L"http://shop.example/";
    const wchar_t* game = L"http://p.example/play?client=1";
    {
        RuleHandler popup(PageWindow::WebPopup);
        EXPECT_EQ(NewWindow(popup, game), VARIANT_TRUE);
        EXPECT_EQ(popup.gameUrl, game);
        EXPECT_EQ(popup.shellOpened, L"");
        EXPECT_EQ(NewWindow(popup, shop), VARIANT_TRUE);
        EXPECT_EQ(popup.shellOpened, shop);
        EXPECT_EQ(popup.seen.front(), L"NewWindow3 http://p.example/play?client=1 from http://p.example/ 6");
    }
    RuleHandler gameWindow(PageWindow::Game), activation(PageWindow::Activation), chat(PageWindow::Chat);
    EXPECT_EQ(NewWindow(gameWindow, shop), VARIANT_FALSE);
    EXPECT_EQ(NewWindow(activation, game), VARIANT_TRUE);
    EXPECT_EQ(activation.gameUrl, L"");
    EXPECT_EQ(NewWindow(chat, shop), VARIANT_TRUE);
}

TEST_F(EventSinkTest, WindowClosingKeepsOnlyTheChatControl) {
    for (PageWindow window : {PageWindow::WebPopup, PageWindow::Game, PageWindow::Activation, PageWindow::Chat}) {
        RuleHandler handler(window);
        auto* sink = new CBrowserEventSink(&handler);
        VARIANT_BOOL cancel = VARIANT_FALSE;
        VARIANT child = Plain(VT_BOOL);
        V_BOOL(&child) = VARIANT_FALSE;
        EventCall call({child, BoolRef(&cancel)});
        EXPECT_EQ(Fire(sink, DISPID_WINDOWCLOSING, call), S_OK);
        bool chat = window == PageWindow::Chat;
        EXPECT_EQ(cancel, chat ? VARIANT_TRUE : VARIANT_FALSE);
        EXPECT_EQ(handler.chatClosed, chat);
        sink->Release();
    }
}

TEST_F(EventSinkTest, DocumentTitleAndErrorEvents) {
    RuleHandler handler(PageWindow::Activation);
    auto* sink = new CBrowserEventSink(&handler);
    CJSDispatch frame; // any dispatch object stands for the frame
    VARIANT address = Plain(VT_BSTR);
    V_BSTR(&address) = url;
    VARIANT frameArg = Plain(VT_DISPATCH);
    V_DISPATCH(&frameArg) = &frame;
    {
        EventCall complete({frameArg, RefTo(&address)});
        Fire(sink, DISPID_DOCUMENTCOMPLETE, complete);
        EventCall navigated({frameArg, RefTo(&address)});
        Fire(sink, DISPID_NAVIGATECOMPLETE2, navigated);
        VARIANT title = Plain(VT_BSTR);
        V_BSTR(&title) = url;
        EventCall titled({title});
        Fire(sink, DISPID_TITLECHANGE, titled);
        VARIANT status = Plain(VT_I4);
        V_I4(&status) = static_cast<LONG>(0x800C0005);
        VARIANT_BOOL cancel = VARIANT_FALSE;
        EventCall failed({frameArg, RefTo(&address), Plain(VT_EMPTY), RefTo(&status), BoolRef(&cancel)});
        Fire(sink, DISPID_NAVIGATEERROR, failed);
        EXPECT_EQ(cancel, VARIANT_TRUE);
    }
    const std::wstring u = L"http://p.example/play?client=1";
    EXPECT_EQ(handler.seen, (std::vector<std::wstring>{L"DocumentComplete " + u + L" frame", L"NavigateComplete2 " + u,
                                                       L"TitleChange " + u,
                                                       L"NavigateError " + u + L" " + std::to_wstring(static_cast<long>(0x800C0005))}));
    sink->Release();
}

TEST_F(EventSinkTest, MalformedEventsReadAsEmptyAndDisconnectedSinksStayQuiet) {
    RuleHandler handler(PageWindow::Chat);
    auto* sink = new CBrowserEventSink(&handler);
    VARIANT number = Plain(VT_I4);
    V_I4(&number) = 5;
    // Too few arguments, an address of the wrong type, no cancel flag at all.
    EventCall shortBefore({Plain(VT_DISPATCH), number});
    EXPECT_EQ(Fire(sink, DISPID_BEFORENAVIGATE2, shortBefore), S_OK);
    EventCall noArguments({});
    EXPECT_EQ(Fire(sink, DISPID_WINDOWCLOSING, noArguments), S_OK);
    EXPECT_EQ(sink->Invoke(DISPID_NEWWINDOW3, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(Fire(sink, 9999, noArguments), S_OK);
    EXPECT_EQ(handler.seen, (std::vector<std::wstring>{L"BeforeNavigate2 ", L"WindowClosing", L"NewWindow3  from  0"}));

    void* events = nullptr;
    ASSERT_EQ(sink->QueryInterface(DIID_DWebBrowserEvents2, &events), S_OK);
    EXPECT_EQ(events, static_cast<IDispatch*>(sink));
    sink->Release();
    void* other = sink;
    EXPECT_EQ(sink->QueryInterface(IID_IOleClientSite, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    sink->Disconnect();
    VARIANT title = Plain(VT_BSTR);
    V_BSTR(&title) = url;
    EventCall titled({title});
    Fire(sink, DISPID_TITLECHANGE, titled);
    EXPECT_EQ(handler.seen.size(), 3u);
    sink->Release();
}

// A window that counts the WM_CLOSE messages it is sent, and keeps living.
class MainStandIn : public CWnd {
public:
    int closes = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_CLOSE) {
            ++closes;
            return 0;
        }
        return Default(message, wparam, lparam);
    }
};

class KeystrokeTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CWnd::RegisterWindowClass(L"MorvaneKeystrokeTest"));
        ASSERT_TRUE(main.CreateEx(0, L"MorvaneKeystrokeTest", L"main", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100}, nullptr));
    }

    static MSG Key(UINT message, WPARAM key) {
        MSG m = {};
        m.message = message;
        m.wParam = key;
        return m;
    }

    MainStandIn main;
    static inline int questions = 0;
    static inline bool answer = false;
    static bool Ask(HWND) {
        ++questions;
        return answer;
    }
};

TEST_F(KeystrokeTest, ExitQuestionEscapeAndReload) {
    questions = 0;
    for (PageWindow window : {PageWindow::WebPopup, PageWindow::Activation, PageWindow::Chat}) {
        MSG altF4 = Key(WM_SYSKEYDOWN, VK_F4);
        answer = false;
        EXPECT_TRUE(FilterPageKeystroke(window, &altF4, nullptr, nullptr, main.m_hWnd, Ask));
        EXPECT_EQ(main.closes, 0);
        answer = true;
        EXPECT_TRUE(FilterPageKeystroke(window, &altF4, nullptr, nullptr, main.m_hWnd, Ask));
        EXPECT_EQ(main.closes, 1);
        main.closes = 0;

        MSG escape = Key(WM_KEYDOWN, VK_ESCAPE);
        EXPECT_TRUE(FilterPageKeystroke(window, &escape, nullptr, nullptr, main.m_hWnd, Ask));
        MSG f5 = Key(WM_KEYDOWN, VK_F5);
        EXPECT_EQ(FilterPageKeystroke(window, &f5, nullptr, nullptr, main.m_hWnd, Ask),
                  window == PageWindow::WebPopup ? TRUE : FALSE);
        MSG letter = Key(WM_KEYDOWN, 'A');
        EXPECT_FALSE(FilterPageKeystroke(window, &letter, nullptr, nullptr, main.m_hWnd, Ask));
    }
    EXPECT_EQ(questions, 6);
    // The game window keeps its own rules.
    MSG escape = Key(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(FilterPageKeystroke(PageWindow::Game, &escape, nullptr, nullptr, main.m_hWnd, Ask));
}

TEST_F(KeystrokeTest, TheExitQuestionIsAskedInItsOwnWords) {
    for (int button : {IDOK, IDCANCEL}) {
        std::wstring shownText;
        std::thread answerer([&] {
            for (int i = 0; i < 200; ++i) {
                HWND box = FindWindowW(L"#32770", kExitCaption);
                if (box) {
                    wchar_t text[64] = {};
                    GetDlgItemTextW(box, 0xFFFF, text, 64);
                    shownText = text;
                    PostMessageW(box, WM_COMMAND, button, 0);
                    return;
                }
                Sleep(25);
            }
        });
        MSG altF4 = Key(WM_SYSKEYDOWN, VK_F4);
        EXPECT_TRUE(FilterPageKeystroke(PageWindow::Chat, &altF4, nullptr, main.m_hWnd, main.m_hWnd));
        answerer.join();
        EXPECT_EQ(shownText, kExitQuestion);
        EXPECT_EQ(main.closes, button == IDOK ? 1 : 0);
        main.closes = 0;
    }
}

} // namespace
