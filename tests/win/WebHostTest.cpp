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
    // The pointed-to flag is not owned and must outlive the bridge, because the destructor writes
    // through it whenever the last holder ends the bridge.
    explicit WatchedBridge(bool* deleted) : deleted_(deleted) {}
    // Setting the flag is the only observable sign of deletion, so tests can tell whether the host
    // or the page's last Release ended the bridge.
    ~WatchedBridge() override { *deleted_ = true; }

private:
    bool* deleted_;
};

// Owns one reference of a new host, as a page window does.
struct OwnedHost {
    // The host starts with a count of zero; after the constructor's AddRef, ReferenceCount reads
    // 1, which the tests use as the baseline.
    CWebCtrlInterFace* host = new CWebCtrlInterFace;
    // This single AddRef is the owning reference; tests compare every later ReferenceCount against
    // it.
    OwnedHost() { host->AddRef(); }
    ~OwnedHost() {
        // Tests that end the host themselves set host to nullptr first, so this Release is skipped
        // and no reference is given back twice.
        if (host) host->Release();
    }
};

// A success code that is neither S_OK nor S_FALSE, so a result equal to it proves the answer came
// from a previous site and passed through the host unchanged.
constexpr HRESULT kForwarded = MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_ITF, 0x77);

// A container site with a handler of its own: records what reaches it and answers kForwarded.
class PreviousSite : public IOleClientSite, public IDocHostUIHandler {
public:
    // Method names in the order they were reached; tests clear the list before each call so only
    // that call's forwarding shows.
    std::vector<std::string> calls;
    // Every IID asked for, including refused ones, so a test can see which interfaces the host
    // probed at SetPreviousSite time.
    std::vector<IID> queried;
    // Lets a test change GetDropTarget's answer, for example to S_FALSE, without affecting the
    // other methods.
    HRESULT dropTargetAnswer = kForwarded;
    // Counts references only; the object lives on the test's stack and is never deleted, and tests
    // expect this to return to 0 once the host has ended.
    LONG refs = 0;

    // The IID is recorded before it is answered, so refused queries are logged as well.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        queried.push_back(iid);
        // IUnknown and IOleClientSite share one pointer, while the handler is a separate
        // base-class pointer; the host's test relies on this difference.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
            *object = static_cast<IOleClientSite*>(this);
        } else if (IsEqualIID(iid, IID_IDocHostUIHandler)) {
            *object = static_cast<IDocHostUIHandler*>(this);
        } else {
            *object = nullptr;
            // A refused query nulls the out slot and takes no reference.
            return E_NOINTERFACE;
        }
        // Only successful queries count a reference, so refs measures exactly what the host still
        // holds.
        AddRef();
        return S_OK;
    }
    // No delete at zero, because the site is a stack object owned by the test.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }

    // Every client-site and handler method goes through Seen, so the name and kForwarded together
    // identify a forwarded call.
    HRESULT STDMETHODCALLTYPE SaveObject() override { return Seen("SaveObject"); }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return Seen("GetMoniker"); }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer**) override { return Seen("GetContainer"); }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return Seen("ShowObject"); }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return Seen("OnShowWindow"); }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return Seen("RequestNewObjectLayout"); }

    // Recorded like the rest, although the host is expected never to forward this method.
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
    // Records the call but returns the configurable answer rather than Seen's kForwarded.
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
    // Appends the method name and answers kForwarded; the out-parameters are left untouched.
    HRESULT Seen(const char* name) {
        calls.push_back(name);
        return kForwarded;
    }
};

// Every operation of the host that has an answer of its own, called with out-parameters preset to
// garbage so that a forgotten null shows.
struct HostCall {
    // Used both in failure messages and to choose the expected result in AloneAnswer, so it must
    // spell the method exactly as the host's name.
    const char* name;
    // The out slot is shared by all entries; entries without an out-parameter ignore it.
    HRESULT (*call)(CWebCtrlInterFace& host, void** out);
};

// GetHostInfo is not in the table, because its check needs the DOCHOSTUIINFO contents and is made
// separately.
const HostCall kHostCalls[] = {
    {"SaveObject", [](CWebCtrlInterFace& h, void**) { return h.SaveObject(); }},
    {"GetMoniker", [](CWebCtrlInterFace& h, void** out) {
         // The generic void** slot is passed as the typed out-parameter, so the caller's garbage
         // preset is what the host must overwrite.
         return h.GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, reinterpret_cast<IMoniker**>(out));
     }},
    {"GetContainer", [](CWebCtrlInterFace& h, void** out) {
         return h.GetContainer(reinterpret_cast<IOleContainer**>(out));
     }},
    {"ShowObject", [](CWebCtrlInterFace& h, void**) { return h.ShowObject(); }},
    {"OnShowWindow", [](CWebCtrlInterFace& h, void**) { return h.OnShowWindow(TRUE); }},
    {"RequestNewObjectLayout", [](CWebCtrlInterFace& h, void**) { return h.RequestNewObjectLayout(); }},
    {"ShowContextMenu", [](CWebCtrlInterFace& h, void**) {
         // A real point is passed because the callee may read it.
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
         // The host must write a null path into the slot even when it has no key path of its own.
         return h.GetOptionKeyPath(reinterpret_cast<LPOLESTR*>(out), 0);
     }},
    {"GetDropTarget", [](CWebCtrlInterFace& h, void** out) {
         // No browser drop target is offered, so only the out-parameter and the result are
         // checked.
         return h.GetDropTarget(nullptr, reinterpret_cast<IDropTarget**>(out));
     }},
    {"GetExternal", [](CWebCtrlInterFace& h, void** out) { return h.GetExternal(reinterpret_cast<IDispatch**>(out)); }},
    {"TranslateUrl", [](CWebCtrlInterFace& h, void** out) {
         // A writable array is used because TranslateUrl takes a non-const LPWSTR.
         wchar_t url[] = L"http://p.example/";
         return h.TranslateUrl(0, url, reinterpret_cast<LPWSTR*>(out));
     }},
    {"FilterDataObject", [](CWebCtrlInterFace& h, void** out) {
         return h.FilterDataObject(nullptr, reinterpret_cast<IDataObject**>(out));
     }},
};

// The results a host gives with no previous site. For example, ShowObject answers S_OK, ShowUI
// answers S_FALSE, and an unlisted name such as GetExternal falls through to E_NOTIMPL.
HRESULT AloneAnswer(const std::string& name) {
    if (name == "SaveObject") return E_FAIL;
    if (name == "GetContainer") return E_NOINTERFACE;
    if (name == "ShowObject" || name == "OnShowWindow" || name == "ShowContextMenu") return S_OK;
    if (name == "ShowUI" || name == "TranslateUrl" || name == "FilterDataObject") return S_FALSE;
    return E_NOTIMPL;
}

// Each table entry is called on a host with no previous site and no bridge, so every answer is the
// host's own.
TEST(WebCtrlInterFace, AnswersOfAHostWithoutPreviousSite) {
    OwnedHost owned;
    for (const HostCall& c : kHostCalls) {
        // A recognisable non-null value, so an out-parameter the host fails to clear stays
        // visible.
        void* out = reinterpret_cast<void*>(0x1234);
        EXPECT_EQ(c.call(*owned.host, &out), AloneAnswer(c.name)) << c.name;
        // The seven entries with an out-parameter; all of them must come back null even when the
        // call fails.
        bool hasOut = c.name == std::string("GetMoniker") || c.name == std::string("GetContainer") ||
                      c.name == std::string("GetOptionKeyPath") || c.name == std::string("GetDropTarget") ||
                      c.name == std::string("GetExternal") || c.name == std::string("TranslateUrl") ||
                      c.name == std::string("FilterDataObject");
        // Even a failed call must leave a null out-parameter, so a caller that releases it does
        // not touch garbage.
        if (hasOut) EXPECT_EQ(out, nullptr) << c.name;
    }
    // No page scroll bars, no 3-D border.
    DOCHOSTUIINFO info = {};
    // Preset to a non-zero value to show the host overwrites the field instead of leaving the
    // caller's value.
    info.dwDoubleClick = 7;
    // The host fills the structure itself, including cbSize, rather than relying on what the
    // caller set.
    ASSERT_EQ(owned.host->GetHostInfo(&info), S_OK);
    // The test pins the size the host writes at 20; it does not follow from the caller's
    // zero-initialised structure.
    EXPECT_EQ(info.cbSize, 20u);
    EXPECT_EQ(info.dwFlags, static_cast<DWORD>(DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO));
    // In mshtmhst.h the two flags are 0x4 and 0x8, so their union is 12; any other flag the host
    // adds would break this equality.
    EXPECT_EQ(info.dwFlags, 12u);
    // Double-click behaviour is left at its default value of 0.
    EXPECT_EQ(info.dwDoubleClick, 0u);
}

// The site is declared outside the inner scope, so its count can still be checked after the host
// has released it.
TEST(WebCtrlInterFace, EverythingButTheContextMenuGoesToThePreviousSite) {
    PreviousSite previous;
    {
        OwnedHost owned;
        // From this point the host keeps the previous site together with its handler and delegates
        // to them.
        owned.host->SetPreviousSite(&previous);
        EXPECT_EQ(owned.host->PreviousHandler(), static_cast<IDocHostUIHandler*>(&previous));
        // Two references: one for the site and one for its IDocHostUIHandler, each taken through
        // QueryInterface.
        EXPECT_EQ(previous.refs, 2); // the site and its handler
        for (const HostCall& c : kHostCalls) {
            // Cleared before each call, so one forwarded call leaves exactly one recorded name.
            previous.calls.clear();
            void* out = nullptr;
            HRESULT hr = c.call(*owned.host, &out);
            // Even with a previous site, the host answers the context menu itself with S_OK and
            // never forwards it.
            if (c.name == std::string("ShowContextMenu")) {
                EXPECT_EQ(hr, S_OK);
                EXPECT_TRUE(previous.calls.empty()) << "never forwarded";
            } else {
                // Every other call must return the previous site's answer unchanged and reach
                // exactly the method of the same name.
                EXPECT_EQ(hr, kForwarded) << c.name;
                EXPECT_EQ(previous.calls, std::vector<std::string>{c.name});
            }
        }
        DOCHOSTUIINFO info = {};
        previous.calls.clear();
        // With a previous site, GetHostInfo is forwarded as well, so the host's own flags are not
        // applied.
        EXPECT_EQ(owned.host->GetHostInfo(&info), kForwarded);
        EXPECT_EQ(previous.calls, std::vector<std::string>{"GetHostInfo"});

        // The previous handler's "no drop target of mine" becomes a failure.
        previous.dropTargetAnswer = S_FALSE;
        // With the previous handler answering S_FALSE, the host must turn that answer into E_FAIL.
        IDropTarget* target = nullptr;
        EXPECT_EQ(owned.host->GetDropTarget(nullptr, &target), E_FAIL);

        // The bridge comes before the previous handler's external object.
        bool deleted = false;
        // The bridge is given to the host, which ends it; the local flag shows when that happens.
        auto* bridge = new WatchedBridge(&deleted);
        owned.host->SetBridge(bridge);
        previous.calls.clear();
        IDispatch* external = nullptr;
        // With a bridge set, GetExternal answers S_OK from the host alone, so the previous site is
        // never consulted.
        ASSERT_EQ(owned.host->GetExternal(&external), S_OK);
        EXPECT_EQ(external, static_cast<IDispatch*>(bridge));
        // A count of 1 after one GetExternal shows that the host's own hold on the bridge is not
        // part of the bridge's reference count.
        EXPECT_EQ(bridge->ReferenceCount(), 1);
        EXPECT_TRUE(previous.calls.empty());
        // This brings the count to zero, but the bridge is not deleted here; it stays the host's
        // until the host ends.
        external->Release();
    }
    // The host's end gives back what it held of the previous site.
    EXPECT_EQ(previous.refs, 0);
}

// The host's own interfaces, the ones it refuses, and its handling of bad out slots, all without a
// previous site.
TEST(WebCtrlInterFace, InterfacesOfTheHost) {
    OwnedHost owned;
    CWebCtrlInterFace& host = *owned.host;
    void* unknown = nullptr;
    void* site = nullptr;
    void* handler = nullptr;
    // Each successful query adds one reference, and the test later checks the total.
    ASSERT_EQ(host.QueryInterface(IID_IUnknown, &unknown), S_OK);
    ASSERT_EQ(host.QueryInterface(IID_IOleClientSite, &site), S_OK);
    ASSERT_EQ(host.QueryInterface(IID_IDocHostUIHandler, &handler), S_OK);
    // IUnknown is the IOleClientSite base pointer, and IOleClientSite must answer with the same
    // value.
    EXPECT_EQ(unknown, static_cast<IOleClientSite*>(&host));
    EXPECT_EQ(site, unknown);
    EXPECT_EQ(handler, static_cast<IDocHostUIHandler*>(&host));
    // The handler is a different base subobject, so its pointer differs from the identity pointer.
    EXPECT_NE(handler, unknown);
    // One owning reference plus three successful queries gives 4.
    EXPECT_EQ(host.ReferenceCount(), 4);
    // The three Releases give back the three queries and leave only the owning reference.
    host.Release();
    host.Release();
    host.Release();

    // Without a previous site, even the in-place and control-site interfaces are refused, together
    // with the extended handler, dispatch and service interfaces.
    const IID* refused[] = {&__uuidof(IDocHostUIHandler2), &__uuidof(IDocHostShowUI), &IID_IDispatch,
                            &IID_IOleInPlaceSite, &IID_IOleWindow, &IID_IOleControlSite, &IID_IServiceProvider};
    for (const IID* iid : refused) {
        // Preset to non-null, so a refusal that does not clear the slot is caught.
        void* out = &host;
        EXPECT_EQ(host.QueryInterface(*iid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    // A null out slot is refused with E_INVALIDARG instead of being dereferenced.
    EXPECT_EQ(host.QueryInterface(IID_IUnknown, nullptr), E_INVALIDARG);
    static void* const kReadOnly = nullptr;
    // The slot lives in read-only static storage; the host is expected to refuse it with
    // E_INVALIDARG rather than write to it.
    EXPECT_EQ(host.QueryInterface(IID_IUnknown, const_cast<void**>(&kReadOnly)), E_INVALIDARG);
    // Neither the refusals nor the invalid queries took a reference.
    EXPECT_EQ(host.ReferenceCount(), 1);
}

TEST(WebCtrlInterFace, InPlaceInterfacesAreOfferedOnlyWhenThePreviousSiteHasThem) {
    PreviousSite previous; // a client site with a handler, without any in-place interface
    OwnedHost owned;
    // The host asks the previous site for the in-place interfaces during this call, before any
    // query is made on the host.
    owned.host->SetPreviousSite(&previous);
    for (const IID* iid : {&IID_IOleInPlaceSite, &IID_IOleInPlaceSiteEx, &IID_IOleInPlaceSiteWindowless,
                           &IID_IOleWindow, &IID_IOleControlSite}) {
        bool asked = false;
        // Whether the host asked the previous site for this IID at any point, found by scanning
        // the recorded queries.
        for (const IID& queried : previous.queried) asked = asked || IsEqualIID(queried, *iid);
        EXPECT_TRUE(asked);
        void* out = owned.host;
        // Because the previous site lacks the interface, the host refuses it as well and clears
        // the slot.
        EXPECT_EQ(owned.host->QueryInterface(*iid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    // Other interfaces stay the host's own business.
    previous.queried.clear();
    void* out = nullptr;
    EXPECT_EQ(owned.host->QueryInterface(__uuidof(IDocHostShowUI), &out), E_NOINTERFACE);
    EXPECT_EQ(owned.host->QueryInterface(IID_IDispatch, &out), E_NOINTERFACE);
    // Interfaces that the previous site does not affect are decided without asking it.
    EXPECT_TRUE(previous.queried.empty());
}

// A container's site with the in-place interfaces: the windowless ones and the control site only
// when asked to offer them. Every call is recorded and answered kForwarded; out-parameters get
// values that can be recognised.
class InPlaceContainer : public IOleClientSite, public IOleInPlaceSiteWindowless, public IOleControlSite {
public:
    // The flag chooses whether IOleInPlaceSiteEx, IOleInPlaceSiteWindowless and IOleControlSite
    // are offered; IOleWindow and IOleInPlaceSite are always offered.
    explicit InPlaceContainer(bool offersAll) : offersAll_(offersAll) {}
    std::vector<std::string> calls;
    LONG refs = 0;
    // Handles that are only compared, never used, so a pass-through value can be recognised.
    static inline HWND const kWindow = reinterpret_cast<HWND>(0x1230);
    static inline HDC const kDc = reinterpret_cast<HDC>(0x4560);

    // The out slot is nulled first, so every refusal leaves it null.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
            *object = static_cast<IOleClientSite*>(this);
        } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite) ||
                   (offersAll_ && (IsEqualIID(iid, IID_IOleInPlaceSiteEx) ||
                                   IsEqualIID(iid, IID_IOleInPlaceSiteWindowless)))) {
            *object = static_cast<IOleInPlaceSiteWindowless*>(this);
        } else if (offersAll_ && IsEqualIID(iid, IID_IOleControlSite)) {
            *object = static_cast<IOleControlSite*>(this);
        } else {
            // The refusal returns with the slot already nulled and no reference taken.
            return E_NOINTERFACE;
        }
        // Each successful query counts one reference, and the host test expects refs to return to
        // 0 after the host ends.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // No delete at zero, because the container is owned by the test's stack.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }

    HRESULT STDMETHODCALLTYPE SaveObject() override { return Seen("SaveObject"); }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return Seen("GetMoniker"); }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer**) override { return Seen("GetContainer"); }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return Seen("ShowObject"); }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return Seen("OnShowWindow"); }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return Seen("RequestNewObjectLayout"); }

    // Writes a recognisable handle, so the test can see that the out-parameter written by the
    // container reaches the host's caller.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        *window = kWindow;
        return Seen("GetWindow");
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return Seen("ContextSensitiveHelp"); }
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return Seen("CanInPlaceActivate"); }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return Seen("OnInPlaceActivate"); }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return Seen("OnUIActivate"); }
    // Writes only the frame handle into the frame info, clearing the two interface out-parameters
    // so no reference has to be released.
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT,
                                               LPRECT, LPOLEINPLACEFRAMEINFO info) override {
        *frame = nullptr;
        *document = nullptr;
        info->hwndFrame = kWindow;
        return Seen("GetWindowContext");
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return Seen("Scroll"); }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return Seen("OnUIDeactivate"); }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return Seen("OnInPlaceDeactivate"); }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return Seen("DiscardUndoState"); }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return Seen("DeactivateAndUndo"); }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return Seen("OnPosRectChange"); }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivateEx(BOOL*, DWORD) override { return Seen("OnInPlaceActivateEx"); }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivateEx(BOOL) override { return Seen("OnInPlaceDeactivateEx"); }
    HRESULT STDMETHODCALLTYPE RequestUIActivate() override { return Seen("RequestUIActivate"); }
    HRESULT STDMETHODCALLTYPE CanWindowlessActivate() override { return Seen("CanWindowlessActivate"); }
    HRESULT STDMETHODCALLTYPE GetCapture() override { return Seen("GetCapture"); }
    HRESULT STDMETHODCALLTYPE SetCapture(BOOL) override { return Seen("SetCapture"); }
    HRESULT STDMETHODCALLTYPE GetFocus() override { return Seen("GetFocus"); }
    HRESULT STDMETHODCALLTYPE SetFocus(BOOL) override { return Seen("SetFocus"); }
    // Like GetWindow, this writes a recognisable value that the host must pass through to its
    // caller.
    HRESULT STDMETHODCALLTYPE GetDC(LPCRECT, DWORD, HDC* dc) override {
        *dc = kDc;
        return Seen("GetDC");
    }
    HRESULT STDMETHODCALLTYPE ReleaseDC(HDC) override { return Seen("ReleaseDC"); }
    HRESULT STDMETHODCALLTYPE InvalidateRect(LPCRECT, BOOL) override { return Seen("InvalidateRect"); }
    HRESULT STDMETHODCALLTYPE InvalidateRgn(HRGN, BOOL) override { return Seen("InvalidateRgn"); }
    HRESULT STDMETHODCALLTYPE ScrollRect(INT, INT, LPCRECT, LPCRECT) override { return Seen("ScrollRect"); }
    HRESULT STDMETHODCALLTYPE AdjustRect(LPRECT) override { return Seen("AdjustRect"); }
    // A fixed result of 99, for checking that the host passes the container's result through.
    HRESULT STDMETHODCALLTYPE OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT* result) override {
        *result = 99;
        return Seen("OnDefWindowMessage");
    }

    HRESULT STDMETHODCALLTYPE OnControlInfoChanged() override { return Seen("OnControlInfoChanged"); }
    HRESULT STDMETHODCALLTYPE LockInPlaceActive(BOOL) override { return Seen("LockInPlaceActive"); }
    // Cleared, so the caller has nothing to release.
    HRESULT STDMETHODCALLTYPE GetExtendedControl(IDispatch** extended) override {
        *extended = nullptr;
        return Seen("GetExtendedControl");
    }
    HRESULT STDMETHODCALLTYPE TransformCoords(POINTL*, POINTF*, DWORD) override { return Seen("TransformCoords"); }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*, DWORD) override { return Seen("TranslateAccelerator"); }
    HRESULT STDMETHODCALLTYPE OnFocus(BOOL) override { return Seen("OnFocus"); }
    HRESULT STDMETHODCALLTYPE ShowPropertyFrame() override { return Seen("ShowPropertyFrame"); }

private:
    // Records the method name and answers kForwarded, the same as PreviousSite.
    HRESULT Seen(const char* name) {
        calls.push_back(name);
        return kForwarded;
    }
    // Set once in the constructor; QueryInterface consults it on every query.
    bool offersAll_;
};

// Every interface the host may hand out.
const IID* const kHostInterfaces[] = {&IID_IUnknown,      &IID_IOleClientSite,        &IID_IDocHostUIHandler,
                                      &IID_IOleWindow,    &IID_IOleInPlaceSite,       &IID_IOleInPlaceSiteEx,
                                      &IID_IOleInPlaceSiteWindowless, &IID_IOleControlSite};

// With a container offering everything, every interface the host hands out must behave as one COM
// object.
TEST(WebCtrlInterFace, EveryInterfaceTheHostHandsOutIsTheHost) {
    // The container outlives the inner scope, so its count can be checked after the host is gone.
    InPlaceContainer container(true);
    {
        OwnedHost owned;
        owned.host->SetPreviousSite(&container);
        // The identity and handler are fetched once, as the reference values for every later
        // comparison.
        ComPtr<IUnknown> identity;
        ComPtr<IDocHostUIHandler> handler;
        ASSERT_EQ(owned.host->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
        ASSERT_EQ(owned.host->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler)), S_OK);
        // Starting from each interface in turn, and querying to each, covers every ordered pair of
        // interfaces.
        for (const IID* from : kHostInterfaces) {
            ComPtr<IUnknown> handedOut;
            ASSERT_EQ(owned.host->QueryInterface(*from, reinterpret_cast<void**>(&handedOut)), S_OK);
            // From any of them, the same object: one IUnknown, the host's handler, every other
            // interface as the host itself hands it out, and itself again.
            for (const IID* to : kHostInterfaces) {
                void* reached = nullptr;
                void* direct = nullptr;
                // Querying through a handed-out interface must give the same pointer as asking the
                // host directly, and not the container's interface.
                ASSERT_EQ(handedOut->QueryInterface(*to, &reached), S_OK);
                ASSERT_EQ(owned.host->QueryInterface(*to, &direct), S_OK);
                EXPECT_EQ(reached, direct);
                // Both raw pointers are released at once, so the final count check sees only the
                // owning reference.
                static_cast<IUnknown*>(reached)->Release();
                static_cast<IUnknown*>(direct)->Release();
            }
            ComPtr<IUnknown> unknown;
            ASSERT_EQ(handedOut->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
            // The same IUnknown from every interface is COM's identity rule.
            EXPECT_EQ(unknown.Get(), identity.Get());
            ComPtr<IDocHostUIHandler> itsHandler;
            ASSERT_EQ(handedOut->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&itsHandler)), S_OK);
            EXPECT_EQ(itsHandler.Get(), handler.Get());
        }
        // The handler and identity references are dropped before the count check; the loop's
        // references have already been given back.
        handler.Reset();
        identity.Reset();
        // A count of 1 shows that references taken through any handed-out interface were counted
        // on the host itself.
        EXPECT_EQ(owned.host->ReferenceCount(), 1);
    }
    // Ending the host gave back everything it held of the container, including the in-place
    // interfaces it queried.
    EXPECT_EQ(container.refs, 0);
}

// A container with only IOleInPlaceSite and IOleWindow: the host must not claim the extended
// interfaces on its behalf.
TEST(WebCtrlInterFace, AContainerWithoutWindowlessSupportGetsNoneFromTheHost) {
    InPlaceContainer container(false); // as our own container's site: IOleInPlaceSite only
    OwnedHost owned;
    owned.host->SetPreviousSite(&container);
    ComPtr<IOleInPlaceSite> inPlace;
    // IOleInPlaceSite is offered because the container has it.
    ASSERT_EQ(owned.host->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)), S_OK);
    ComPtr<IOleWindow> window;
    // IOleWindow is reachable from the handed-out in-place pointer.
    ASSERT_EQ(inPlace->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)), S_OK);
    // The extended in-place and control-site interfaces stay refused, even through the in-place
    // pointer.
    for (const IID* iid : {&IID_IOleInPlaceSiteEx, &IID_IOleInPlaceSiteWindowless, &IID_IOleControlSite}) {
        void* out = owned.host;
        EXPECT_EQ(inPlace->QueryInterface(*iid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    HWND handle = nullptr;
    // GetWindow is forwarded: the container's answer and its handle both come back to the caller.
    EXPECT_EQ(window->GetWindow(&handle), kForwarded);
    EXPECT_EQ(handle, InPlaceContainer::kWindow);
}

// One call of an in-place or control-site operation, made through the interface the host hands out.
struct InPlaceCall {
    // Must match the name InPlaceContainer records for the method.
    const char* name;
    // The interface to query the host for before calling; the call casts the result to this
    // interface.
    const IID* iid;
    // The call receives the pointer exactly as QueryInterface returned it.
    HRESULT (*call)(IUnknown* handedOut);
};

// The cast goes through void*, so the value QueryInterface returned is reused unchanged as the
// interface named in the table entry.
template <typename I>
I* As(IUnknown* p) {
    // This is correct only when the pointer really is an I, which holds because each entry queries
    // the matching IID first.
    return static_cast<I*>(static_cast<void*>(p));
}

// One entry per forwarded method of every in-place and control-site interface. GetWindow, GetDC,
// OnDefWindowMessage and GetWindowContext are checked separately, because their out-parameters are
// checked too.
const InPlaceCall kInPlaceCalls[] = {
    {"ContextSensitiveHelp", &IID_IOleWindow, [](IUnknown* p) { return As<IOleWindow>(p)->ContextSensitiveHelp(TRUE); }},
    {"CanInPlaceActivate", &IID_IOleInPlaceSite, [](IUnknown* p) { return As<IOleInPlaceSite>(p)->CanInPlaceActivate(); }},
    {"OnInPlaceActivate", &IID_IOleInPlaceSite, [](IUnknown* p) { return As<IOleInPlaceSite>(p)->OnInPlaceActivate(); }},
    {"OnUIActivate", &IID_IOleInPlaceSite, [](IUnknown* p) { return As<IOleInPlaceSite>(p)->OnUIActivate(); }},
    {"Scroll", &IID_IOleInPlaceSite, [](IUnknown* p) { return As<IOleInPlaceSite>(p)->Scroll(SIZE{1, 2}); }},
    {"OnUIDeactivate", &IID_IOleInPlaceSite, [](IUnknown* p) { return As<IOleInPlaceSite>(p)->OnUIDeactivate(FALSE); }},
    {"OnInPlaceDeactivate", &IID_IOleInPlaceSite, [](IUnknown* p) { return As<IOleInPlaceSite>(p)->OnInPlaceDeactivate(); }},
    {"DiscardUndoState", &IID_IOleInPlaceSite, [](IUnknown* p) { return As<IOleInPlaceSite>(p)->DiscardUndoState(); }},
    {"DeactivateAndUndo", &IID_IOleInPlaceSite, [](IUnknown* p) { return As<IOleInPlaceSite>(p)->DeactivateAndUndo(); }},
    {"OnPosRectChange", &IID_IOleInPlaceSite, [](IUnknown* p) {
         // A real rectangle, since the callee may read it.
         RECT place{0, 0, 5, 5};
         return As<IOleInPlaceSite>(p)->OnPosRectChange(&place);
     }},
    {"OnInPlaceActivateEx", &IID_IOleInPlaceSiteEx, [](IUnknown* p) {
         // An out flag the callee may write, so it must point to real storage.
         BOOL noRedraw = FALSE;
         return As<IOleInPlaceSiteEx>(p)->OnInPlaceActivateEx(&noRedraw, 0);
     }},
    {"OnInPlaceDeactivateEx", &IID_IOleInPlaceSiteEx, [](IUnknown* p) { return As<IOleInPlaceSiteEx>(p)->OnInPlaceDeactivateEx(TRUE); }},
    {"RequestUIActivate", &IID_IOleInPlaceSiteEx, [](IUnknown* p) { return As<IOleInPlaceSiteEx>(p)->RequestUIActivate(); }},
    {"CanWindowlessActivate", &IID_IOleInPlaceSiteWindowless, [](IUnknown* p) { return As<IOleInPlaceSiteWindowless>(p)->CanWindowlessActivate(); }},
    {"GetCapture", &IID_IOleInPlaceSiteWindowless, [](IUnknown* p) { return As<IOleInPlaceSiteWindowless>(p)->GetCapture(); }},
    {"SetCapture", &IID_IOleInPlaceSiteWindowless, [](IUnknown* p) { return As<IOleInPlaceSiteWindowless>(p)->SetCapture(TRUE); }},
    {"GetFocus", &IID_IOleInPlaceSiteWindowless, [](IUnknown* p) { return As<IOleInPlaceSiteWindowless>(p)->GetFocus(); }},
    {"SetFocus", &IID_IOleInPlaceSiteWindowless, [](IUnknown* p) { return As<IOleInPlaceSiteWindowless>(p)->SetFocus(TRUE); }},
    {"ReleaseDC", &IID_IOleInPlaceSiteWindowless, [](IUnknown* p) { return As<IOleInPlaceSiteWindowless>(p)->ReleaseDC(nullptr); }},
    {"InvalidateRect", &IID_IOleInPlaceSiteWindowless, [](IUnknown* p) { return As<IOleInPlaceSiteWindowless>(p)->InvalidateRect(nullptr, TRUE); }},
    {"InvalidateRgn", &IID_IOleInPlaceSiteWindowless, [](IUnknown* p) { return As<IOleInPlaceSiteWindowless>(p)->InvalidateRgn(nullptr, TRUE); }},
    {"ScrollRect", &IID_IOleInPlaceSiteWindowless, [](IUnknown* p) {
         RECT area{0, 0, 5, 5};
         return As<IOleInPlaceSiteWindowless>(p)->ScrollRect(1, 1, &area, &area);
     }},
    {"AdjustRect", &IID_IOleInPlaceSiteWindowless, [](IUnknown* p) {
         RECT area{0, 0, 5, 5};
         return As<IOleInPlaceSiteWindowless>(p)->AdjustRect(&area);
     }},
    {"OnControlInfoChanged", &IID_IOleControlSite, [](IUnknown* p) { return As<IOleControlSite>(p)->OnControlInfoChanged(); }},
    {"LockInPlaceActive", &IID_IOleControlSite, [](IUnknown* p) { return As<IOleControlSite>(p)->LockInPlaceActive(TRUE); }},
    {"GetExtendedControl", &IID_IOleControlSite, [](IUnknown* p) {
         IDispatch* extended = nullptr;
         return As<IOleControlSite>(p)->GetExtendedControl(&extended);
     }},
    {"TransformCoords", &IID_IOleControlSite, [](IUnknown* p) {
         // Both points are real storage, because TransformCoords may read one and write the other.
         POINTL himetric{1, 1};
         POINTF container{1, 1};
         return As<IOleControlSite>(p)->TransformCoords(&himetric, &container, XFORMCOORDS_POSITION);
     }},
    {"TranslateAccelerator", &IID_IOleControlSite, [](IUnknown* p) {
         MSG message = {};
         return As<IOleControlSite>(p)->TranslateAccelerator(&message, 0);
     }},
    {"OnFocus", &IID_IOleControlSite, [](IUnknown* p) { return As<IOleControlSite>(p)->OnFocus(TRUE); }},
    {"ShowPropertyFrame", &IID_IOleControlSite, [](IUnknown* p) { return As<IOleControlSite>(p)->ShowPropertyFrame(); }},
};

// Each in-place or control-site call made through the host must reach the same method of the
// container's matching interface.
TEST(WebCtrlInterFace, InPlaceCallsGoToTheSameInterfaceOfThePreviousSite) {
    InPlaceContainer container(true);
    OwnedHost owned;
    owned.host->SetPreviousSite(&container);
    for (const InPlaceCall& c : kInPlaceCalls) {
        void* handedOut = nullptr;
        // Each call queries the host for its own IID, so every interface is exercised through the
        // pointer the host hands out for it.
        ASSERT_EQ(owned.host->QueryInterface(*c.iid, &handedOut), S_OK) << c.name;
        container.calls.clear();
        // kForwarded shows the container's answer came back unchanged, and the single recorded
        // name shows that no other method was called.
        EXPECT_EQ(c.call(static_cast<IUnknown*>(handedOut)), kForwarded) << c.name;
        EXPECT_EQ(container.calls, std::vector<std::string>{c.name});
        // Each query's reference is given back before the next entry.
        static_cast<IUnknown*>(handedOut)->Release();
    }

    // What the container writes reaches the caller.
    ComPtr<IOleInPlaceSiteWindowless> windowless;
    // The windowless pointer carries the IOleWindow and IOleInPlaceSite methods too.
    ASSERT_EQ(owned.host->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&windowless)), S_OK);
    HWND window = nullptr;
    // An IOleWindow method called through the windowless pointer, with the handle written by the
    // container passed back.
    EXPECT_EQ(windowless->GetWindow(&window), kForwarded);
    EXPECT_EQ(window, InPlaceContainer::kWindow);
    HDC dc = nullptr;
    EXPECT_EQ(windowless->GetDC(nullptr, 0, &dc), kForwarded);
    EXPECT_EQ(dc, InPlaceContainer::kDc);
    LRESULT result = 0;
    EXPECT_EQ(windowless->OnDefWindowMessage(WM_NULL, 0, 0, &result), kForwarded);
    EXPECT_EQ(result, 99);
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT position{}, clip{};
    // cbSize is set as a real caller would set it; only hwndFrame is checked.
    OLEINPLACEFRAMEINFO info = {sizeof(info)};
    EXPECT_EQ(windowless->GetWindowContext(&frame, &document, &position, &clip, &info), kForwarded);
    // The frame handle the container wrote into the info structure reaches the caller.
    EXPECT_EQ(info.hwndFrame, InPlaceContainer::kWindow);
}

// The bridge's lifetime is tied to the host's last Release, not to the page's references.
TEST(WebCtrlInterFace, TheHostDeletesItsBridgeAtItsEnd) {
    bool deleted = false;
    // Made without OwnedHost, so the test controls the last Release.
    auto* host = new CWebCtrlInterFace;
    host->AddRef();
    auto* bridge = new WatchedBridge(&deleted);
    host->SetBridge(bridge);
    // The page holding the bridge does not keep it alive, and its releases never delete it.
    IDispatch* external = nullptr;
    ASSERT_EQ(host->GetExternal(&external), S_OK);
    // The page's Release brings the bridge count to 0 without deleting it, because the host still
    // holds the bridge.
    EXPECT_EQ(external->Release(), 0u);
    EXPECT_FALSE(deleted);

    // A second holder of the host (the browser) keeps both.
    host->AddRef();
    EXPECT_EQ(host->Release(), 1u);
    EXPECT_FALSE(deleted);
    // Only the host's final Release deletes the bridge.
    EXPECT_EQ(host->Release(), 0u);
    EXPECT_TRUE(deleted);

    // Replacing a bridge that no page holds deletes the old one at once.
    bool firstDeleted = false, secondDeleted = false;
    OwnedHost owned;
    // No page ever took the first bridge, so replacing it deletes it at once.
    owned.host->SetBridge(new WatchedBridge(&firstDeleted));
    owned.host->SetBridge(new WatchedBridge(&secondDeleted));
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
    // The owning reference is released by hand and the pointer cleared, so OwnedHost's destructor
    // does nothing.
    owned.host->Release();
    owned.host = nullptr;
    // Ending the host deletes the bridge it held last.
    EXPECT_TRUE(secondDeleted);
}

// A bridge whose owner records what reaches it.
class CountingOwner : public IJSDispatch {
public:
    // Counts OnApiSuccess calls, so a test can see whether a bridge still reports to this owner.
    int successes = 0;
    void OnApiSuccess() override { ++successes; }
};

// Both ways a page can keep a bridge beyond the host's hold on it: replacement, and the host
// ending.
TEST(WebCtrlInterFace, ABridgeThatAPageStillHoldsOutlivesItsHost) {
    // An empty argument list reused by every Invoke.
    DISPPARAMS none = {};
    {
        // Replaced while the page holds it.
        bool deleted = false;
        CountingOwner owner;
        OwnedHost owned;
        auto* first = new WatchedBridge(&deleted);
        // Links the first bridge to the owner before the host receives it.
        first->SetOwner(&owner);
        owned.host->SetBridge(first);
        IDispatch* external = nullptr;
        ASSERT_EQ(owned.host->GetExternal(&external), S_OK);
        // The replacement bridge gets the same owner through its constructor.
        owned.host->SetBridge(new CJSDispatch(&owner));
        // The page's reference keeps the old bridge alive after replacement.
        ASSERT_FALSE(deleted) << "the page still holds the old bridge";
        // The page can still call it; it answers, but its owner has moved on to the new bridge.
        EXPECT_EQ(external->Invoke(1001, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(owner.successes, 0);
        // The page's Release is now the last one, returning 0 and deleting the bridge.
        EXPECT_EQ(external->Release(), 0u);
        EXPECT_TRUE(deleted) << "the page's last release ends it";
    }
    {
        // The host ends while the page holds the bridge.
        bool deleted = false;
        CountingOwner owner;
        auto* host = new CWebCtrlInterFace;
        host->AddRef();
        auto* bridge = new WatchedBridge(&deleted);
        bridge->SetOwner(&owner);
        host->SetBridge(bridge);
        IDispatch* external = nullptr;
        ASSERT_EQ(host->GetExternal(&external), S_OK);
        // The host is gone while the page holds the bridge, and the bridge survives.
        EXPECT_EQ(host->Release(), 0u);
        ASSERT_FALSE(deleted);
        // The bridge still answers after its host ended, without reaching the owner.
        EXPECT_EQ(external->Invoke(1001, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(owner.successes, 0);
        // The page's last Release ends the bridge.
        external->Release();
        EXPECT_TRUE(deleted);
    }
}

// AttachWebHost must refuse a null control and a dispatch object that is not a browser, leaving
// the host without a previous site and without an extra reference.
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
        // params points into stored_, so the object must stay where it is; copying is deleted for
        // that reason.
        params.rgvarg = stored_.data();
        // Arguments are stored in reverse, as Invoke expects: an event order {a, b, c} is stored
        // as {c, b, a}.
        params.cArgs = static_cast<UINT>(stored_.size());
    }
    // A copy would keep rgvarg pointing into the original's vector.
    EventCall(const EventCall&) = delete;
    EventCall& operator=(const EventCall&) = delete;
    DISPPARAMS params = {};

private:
    // The VARIANTs are never cleared here, so any BSTR or reference inside still belongs to the
    // caller.
    std::vector<VARIANT> stored_;
};

// A by-reference VARIANT, as the control sends addresses; the target must outlive the call.
VARIANT RefTo(VARIANT* target) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v) = target;
    return v;
}

// A reference to the caller's cancel flag, so a write by the sink is visible after Invoke.
VARIANT BoolRef(VARIANT_BOOL* target) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&v) = target;
    return v;
}

// Only the type is set; the caller fills the value where it matters.
VARIANT Plain(VARTYPE type) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = type;
    return v;
}

// A page window's handler that carries out the rules of one window kind.
class RuleHandler : public IBrowserEvents {
public:
    // The window kind chooses which rules BeforeNavigateRule, NewWindowRule and WindowClosingRule
    // apply.
    explicit RuleHandler(PageWindow window) : window_(window) {}
    // One line per event reaching the handler, in arrival order, for comparison with the expected
    // sequences.
    std::vector<std::wstring> seen;
    // Filled by the rules: the address taken as the game URL, the one given to the shell, and the
    // last redirect.
    std::wstring gameUrl, shellOpened, redirectedTo;
    bool chatClosed = false;

    // The cancel flag is left untouched, so the control keeps loading unless a rule elsewhere says
    // otherwise.
    void OnBeforeNavigate2(IDispatch*, const std::wstring& url, bool&) override {
        seen.push_back(L"BeforeNavigate2 " + url);
        BeforeNavigateAction action = BeforeNavigateRule(window_, url);
        if (action.openGame) gameUrl = url;
        // Overwritten on every event, so it holds only the latest rule's redirect, which may be
        // empty.
        redirectedTo = action.redirectTo;
    }
    void OnNewWindow3(const std::wstring& url, const std::wstring& referrer, DWORD flags, bool& cancel) override {
        // The line has the form "NewWindow3 url from referrer flags", which the malformed-event
        // test reads as "NewWindow3  from  0".
        seen.push_back(L"NewWindow3 " + url + L" from " + referrer + L" " + std::to_wstring(flags));
        NewWindowAction action = NewWindowRule(window_, url);
        // The rule's cancel is copied into the flag the sink writes back to the control.
        cancel = action.cancel;
        if (action.takeGameUrl) gameUrl = url;
        if (action.openWithShell) shellOpened = url;
    }
    void OnWindowClosing(bool child, bool& cancel) override {
        // The child flag only changes the recorded text; the rule ignores it.
        seen.push_back(child ? L"WindowClosing child" : L"WindowClosing");
        WindowClosingAction action = WindowClosingRule(window_);
        cancel = action.cancel;
        // Overwritten each time, so it reflects the latest closing only.
        chatClosed = action.closeChat;
    }
    void OnDocumentComplete(IDispatch* frame, const std::wstring& url) override {
        // " frame" is appended only when a frame object came with the event.
        seen.push_back(L"DocumentComplete " + url + (frame ? L" frame" : L""));
    }
    void OnNavigateComplete2(IDispatch*, const std::wstring& url) override { seen.push_back(L"NavigateComplete2 " + url); }
    void OnTitleChange(const std::wstring& title) override { seen.push_back(L"TitleChange " + title); }
    void OnNavigateError(IDispatch*, const std::wstring& url, long status, bool& cancel) override {
        seen.push_back(L"NavigateError " + url + L" " + std::to_wstring(status));
        // Every navigation error is cancelled, whatever the window kind.
        cancel = true;
    }

private:
    PageWindow window_;
};

// Holds one BSTR address per test and the helpers that fire events at a sink.
class EventSinkTest : public testing::Test {
protected:
    // Allocated fresh for each test and freed after it; the tests place it in VARIANTs without
    // handing over ownership.
    void SetUp() override { url = SysAllocString(L"http://p.example/play?client=1"); }
    void TearDown() override { SysFreeString(url); }

    // Fires an event with no result or exception slot, just as the control fires events.
    HRESULT Fire(CBrowserEventSink* sink, DISPID id, EventCall& call) {
        return sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &call.params, nullptr, nullptr, nullptr);
    }

    // NewWindow3(ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl) for one window kind.
    VARIANT_BOOL NewWindow(RuleHandler& handler, const wchar_t* address) {
        // Each call gets its own sink, released at the end of this helper.
        auto* sink = new CBrowserEventSink(&handler);
        VARIANT_BOOL cancel = VARIANT_FALSE;
        IDispatch* newBrowser = nullptr;
        // The ppDisp argument: a reference to a null IDispatch* that the sink could fill.
        VARIANT out = Plain(VT_BYREF | VT_DISPATCH);
        V_DISPATCHREF(&out) = &newBrowser;
        VARIANT flags = Plain(VT_I4);
        // A fixed flag value the handler records as text, so its arrival can be checked.
        V_I4(&flags) = 6;
        VARIANT context = Plain(VT_BSTR);
        // The context and target BSTRs belong to this helper and are freed after the call.
        V_BSTR(&context) = SysAllocString(L"http://p.example/");
        VARIANT target = Plain(VT_BSTR);
        V_BSTR(&target) = SysAllocString(address);
        {
            // Given in event order (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl); EventCall
            // reverses them for Invoke.
            EventCall call({out, BoolRef(&cancel), flags, context, target});
            EXPECT_EQ(Fire(sink, DISPID_NEWWINDOW3, call), S_OK);
        }
        VariantClear(&context);
        VariantClear(&target);
        sink->Release();
        // Whatever the handler's rule wrote through the reference.
        return cancel;
    }

    BSTR url = nullptr;
};

// The address reaches the handler only if the sink follows the by-reference VARIANT to the BSTR
// behind it.
TEST_F(EventSinkTest, BeforeNavigate2ReadsTheAddressBehindItsReference) {
    RuleHandler handler(PageWindow::WebPopup);
    auto* sink = new CBrowserEventSink(&handler);
    VARIANT address = Plain(VT_BSTR);
    // The fixture's string, not owned by this VARIANT; TearDown frees it.
    V_BSTR(&address) = url;
    VARIANT flags = Plain(VT_I4), frame = Plain(VT_BSTR), post = Plain(VT_EMPTY), headers = Plain(VT_BSTR);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // pDisp comes plain; URL, Flags, TargetFrameName, PostData and Headers come by reference, and
    // Cancel as a bool reference.
    EventCall call({Plain(VT_DISPATCH), RefTo(&address), RefTo(&flags), RefTo(&frame), RefTo(&post),
                    RefTo(&headers), BoolRef(&cancel)});
    EXPECT_EQ(Fire(sink, DISPID_BEFORENAVIGATE2, call), S_OK);
    EXPECT_EQ(handler.seen, std::vector<std::wstring>{L"BeforeNavigate2 http://p.example/play?client=1"});
    // For a pop-up, the navigation rule takes this address as the game URL.
    EXPECT_EQ(handler.gameUrl, L"http://p.example/play?client=1");
    EXPECT_EQ(cancel, VARIANT_FALSE); // the pop-up goes on loading the address
    sink->Release();
}

TEST_F(EventSinkTest, NewWindowsPerWindowKind) {
    const wchar_t* shop = L"http://shop.example/";
    const wchar_t* game = L"http://p.example/play?client=1";
    {
        RuleHandler popup(PageWindow::WebPopup);
        // A pop-up cancels a new window for a game address and takes it as the game URL, without
        // opening the shell.
        EXPECT_EQ(NewWindow(popup, game), VARIANT_TRUE);
        EXPECT_EQ(popup.gameUrl, game);
        EXPECT_EQ(popup.shellOpened, L"");
        // A pop-up also cancels a new window for an outside address, but hands that address to the
        // shell.
        EXPECT_EQ(NewWindow(popup, shop), VARIANT_TRUE);
        EXPECT_EQ(popup.shellOpened, shop);
        // The first recorded line shows the target, the context and the flags value in order.
        EXPECT_EQ(popup.seen.front(), L"NewWindow3 http://p.example/play?client=1 from http://p.example/ 6");
    }
    RuleHandler gameWindow(PageWindow::Game), activation(PageWindow::Activation), chat(PageWindow::Chat);
    // The game window lets a new window for an outside address go ahead.
    EXPECT_EQ(NewWindow(gameWindow, shop), VARIANT_FALSE);
    // The activation window cancels even a game address without taking it.
    EXPECT_EQ(NewWindow(activation, game), VARIANT_TRUE);
    EXPECT_EQ(activation.gameUrl, L"");
    // The chat window cancels new windows as well.
    EXPECT_EQ(NewWindow(chat, shop), VARIANT_TRUE);
}

// Only the chat window cancels its closing and asks for the chat to close; the other kinds neither
// cancel nor close it.
TEST_F(EventSinkTest, WindowClosingKeepsOnlyTheChatControl) {
    for (PageWindow window : {PageWindow::WebPopup, PageWindow::Game, PageWindow::Activation, PageWindow::Chat}) {
        RuleHandler handler(window);
        auto* sink = new CBrowserEventSink(&handler);
        VARIANT_BOOL cancel = VARIANT_FALSE;
        VARIANT child = Plain(VT_BOOL);
        V_BOOL(&child) = VARIANT_FALSE;
        // Given in event order: the child flag, then the cancel reference.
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
    // Any non-null dispatch object makes DocumentComplete record " frame".
    CJSDispatch frame; // any dispatch object stands for the frame
    VARIANT address = Plain(VT_BSTR);
    V_BSTR(&address) = url;
    VARIANT frameArg = Plain(VT_DISPATCH);
    V_DISPATCH(&frameArg) = &frame;
    {
        EventCall complete({frameArg, RefTo(&address)});
        // DocumentComplete and NavigateComplete2 take the frame first and the address by
        // reference.
        Fire(sink, DISPID_DOCUMENTCOMPLETE, complete);
        EventCall navigated({frameArg, RefTo(&address)});
        Fire(sink, DISPID_NAVIGATECOMPLETE2, navigated);
        VARIANT title = Plain(VT_BSTR);
        V_BSTR(&title) = url;
        EventCall titled({title});
        // The title comes as a plain BSTR, not by reference.
        Fire(sink, DISPID_TITLECHANGE, titled);
        VARIANT status = Plain(VT_I4);
        // The same cast appears in the expected text, so the recorded number matches whatever sign
        // it takes.
        V_I4(&status) = static_cast<LONG>(0x800C0005);
        VARIANT_BOOL cancel = VARIANT_FALSE;
        // In event order: pDisp, URL by reference, Frame, StatusCode by reference, and Cancel.
        EventCall failed({frameArg, RefTo(&address), Plain(VT_EMPTY), RefTo(&status), BoolRef(&cancel)});
        Fire(sink, DISPID_NAVIGATEERROR, failed);
        // The handler cancels every navigation error.
        EXPECT_EQ(cancel, VARIANT_TRUE);
    }
    const std::wstring u = L"http://p.example/play?client=1";
    // The events must arrive in firing order, each read from its own argument layout.
    EXPECT_EQ(handler.seen, (std::vector<std::wstring>{L"DocumentComplete " + u + L" frame", L"NavigateComplete2 " + u,
                                                       L"TitleChange " + u,
                                                       L"NavigateError " + u + L" " + std::to_wstring(static_cast<long>(0x800C0005))}));
    sink->Release();
}

// Malformed or unknown events are answered S_OK with empty values, and a disconnected sink passes
// nothing on.
TEST_F(EventSinkTest, MalformedEventsReadAsEmptyAndDisconnectedSinksStayQuiet) {
    RuleHandler handler(PageWindow::Chat);
    auto* sink = new CBrowserEventSink(&handler);
    VARIANT number = Plain(VT_I4);
    V_I4(&number) = 5;
    // Too few arguments, an address of the wrong type, no cancel flag at all.
    EventCall shortBefore({Plain(VT_DISPATCH), number});
    EXPECT_EQ(Fire(sink, DISPID_BEFORENAVIGATE2, shortBefore), S_OK);
    // Closing with no arguments reads as not a child, with no cancel flag to write back.
    EventCall noArguments({});
    EXPECT_EQ(Fire(sink, DISPID_WINDOWCLOSING, noArguments), S_OK);
    // No DISPPARAMS at all: the handler sees empty strings and flags of 0.
    EXPECT_EQ(sink->Invoke(DISPID_NEWWINDOW3, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), S_OK);
    // An unknown DISPID is answered S_OK without reaching the handler, as the final count of three
    // lines shows.
    EXPECT_EQ(Fire(sink, 9999, noArguments), S_OK);
    EXPECT_EQ(handler.seen, (std::vector<std::wstring>{L"BeforeNavigate2 ", L"WindowClosing", L"NewWindow3  from  0"}));

    void* events = nullptr;
    // The event interface is answered with the sink's IDispatch pointer.
    ASSERT_EQ(sink->QueryInterface(DIID_DWebBrowserEvents2, &events), S_OK);
    EXPECT_EQ(events, static_cast<IDispatch*>(sink));
    // Gives back the reference taken by that query.
    sink->Release();
    void* other = sink;
    // Any other interface is refused and its slot is cleared.
    EXPECT_EQ(sink->QueryInterface(IID_IOleClientSite, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    // After Disconnect, later events are answered but are no longer passed to the handler.
    sink->Disconnect();
    VARIANT title = Plain(VT_BSTR);
    V_BSTR(&title) = url;
    EventCall titled({title});
    Fire(sink, DISPID_TITLECHANGE, titled);
    // Still three lines: the title change after Disconnect was not recorded.
    EXPECT_EQ(handler.seen.size(), 3u);
    // Gives back the reference that came with new.
    sink->Release();
}

// A window that counts the WM_CLOSE messages it is sent, and keeps living.
class MainStandIn : public CWnd {
public:
    // The number of WM_CLOSE messages received; tests reset it after each check.
    int closes = 0;

protected:
    // Swallowing WM_CLOSE keeps the window alive, so one window can count many close requests.
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_CLOSE) {
            ++closes;
            return 0;
        }
        // Everything else goes to the default handling.
        return Default(message, wparam, lparam);
    }
};

class KeystrokeTest : public testing::Test {
protected:
    // Creates a hidden main window for every test, to be the window that gets the close requests.
    void SetUp() override {
        ASSERT_TRUE(CWnd::RegisterWindowClass(L"MorvaneKeystrokeTest"));
        ASSERT_TRUE(main.CreateEx(0, L"MorvaneKeystrokeTest", L"main", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100}, nullptr));
    }

    // Only the message and key are set; the filter is expected to need nothing else.
    static MSG Key(UINT message, WPARAM key) {
        MSG m = {};
        m.message = message;
        m.wParam = key;
        return m;
    }

    MainStandIn main;
    // Static, because Ask must be a plain function pointer with no captures; tests reset questions
    // themselves.
    static inline int questions = 0;
    static inline bool answer = false;
    // Stands in for the exit question: it counts each question and returns the preset answer
    // without showing anything.
    static bool Ask(HWND) {
        ++questions;
        return answer;
    }
};

TEST_F(KeystrokeTest, ExitQuestionEscapeAndReload) {
    // Reset because the static count would otherwise carry over from earlier tests.
    questions = 0;
    for (PageWindow window : {PageWindow::WebPopup, PageWindow::Activation, PageWindow::Chat}) {
        // Alt+F4 arrives as WM_SYSKEYDOWN with VK_F4.
        MSG altF4 = Key(WM_SYSKEYDOWN, VK_F4);
        answer = false;
        // Refusing still consumes the keystroke, and no close is sent.
        EXPECT_TRUE(FilterPageKeystroke(window, &altF4, nullptr, nullptr, main.m_hWnd, Ask));
        EXPECT_EQ(main.closes, 0);
        answer = true;
        // Agreeing consumes the keystroke and sends the main window one WM_CLOSE.
        EXPECT_TRUE(FilterPageKeystroke(window, &altF4, nullptr, nullptr, main.m_hWnd, Ask));
        EXPECT_EQ(main.closes, 1);
        main.closes = 0;

        MSG escape = Key(WM_KEYDOWN, VK_ESCAPE);
        // Escape is consumed in all three window kinds.
        EXPECT_TRUE(FilterPageKeystroke(window, &escape, nullptr, nullptr, main.m_hWnd, Ask));
        MSG f5 = Key(WM_KEYDOWN, VK_F5);
        // F5 is consumed only in the pop-up and passes through in the activation and chat windows.
        EXPECT_EQ(FilterPageKeystroke(window, &f5, nullptr, nullptr, main.m_hWnd, Ask),
                  window == PageWindow::WebPopup ? TRUE : FALSE);
        MSG letter = Key(WM_KEYDOWN, 'A');
        // An ordinary letter always passes to the page.
        EXPECT_FALSE(FilterPageKeystroke(window, &letter, nullptr, nullptr, main.m_hWnd, Ask));
    }
    // Three window kinds with two Alt+F4 presses each gives 6 questions; Escape, F5 and letters
    // ask nothing.
    EXPECT_EQ(questions, 6);
    // The game window keeps its own rules.
    MSG escape = Key(WM_KEYDOWN, VK_ESCAPE);
    // In the game window Escape passes through, unlike the other kinds.
    EXPECT_FALSE(FilterPageKeystroke(PageWindow::Game, &escape, nullptr, nullptr, main.m_hWnd, Ask));
}

// Without an Ask function, the filter shows a real message box; a helper thread reads it and
// answers it.
TEST_F(KeystrokeTest, TheExitQuestionIsAskedInItsOwnWords) {
    for (int button : {IDOK, IDCANCEL}) {
        std::wstring shownText;
        // Polls up to 200 times at 25 ms, about five seconds, for the box to appear.
        std::thread answerer([&] {
            for (int i = 0; i < 200; ++i) {
                // "#32770" is the system dialog class, which message boxes use; the box is matched
                // by its caption.
                HWND box = FindWindowW(L"#32770", kExitCaption);
                if (box) {
                    wchar_t text[64] = {};
                    // Reads the box's text into at most 63 characters plus the terminator.
                    GetDlgItemTextW(box, 0xFFFF, text, 64);
                    shownText = text;
                    // Posted rather than sent, so the thread does not wait on the box's message
                    // loop, which runs on the test thread.
                    PostMessageW(box, WM_COMMAND, button, 0);
                    return;
                }
                Sleep(25);
            }
        });
        MSG altF4 = Key(WM_SYSKEYDOWN, VK_F4);
        // The call blocks in the modal box on this thread until the helper posts its answer.
        EXPECT_TRUE(FilterPageKeystroke(PageWindow::Chat, &altF4, nullptr, main.m_hWnd, main.m_hWnd));
        // Joined before shownText is read, so the helper's write is complete.
        answerer.join();
        EXPECT_EQ(shownText, kExitQuestion);
        // OK closes the main window once; Cancel leaves it open.
        EXPECT_EQ(main.closes, button == IDOK ? 1 : 0);
        // Reset for the next button.
        main.closes = 0;
    }
}

} // namespace
