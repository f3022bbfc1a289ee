/*
 * Declares the COM object that a container embeds as its browser control. The container drives it
 * through OLE embedding, in-place activation, connection points and IWebBrowser2, either through
 * the vtable or by dispatch number. Navigation requests from any of these, from a page's scripts
 * or from a click all go through BeginNavigation, which asks the host with BeforeNavigate2 and
 * hands a PageRequest to StartFetch. The reply comes back as a window message to OnPageFetched,
 * and ShowPage turns it into the CHtmlDocument held in document_ and drawn by view_. The
 * automation getters read fetchTag_, busy_, document_ and locationUrl_, which these steps keep up
 * to date.
 */
#pragma once
// The stand-in page control: an in-place OLE control that answers the WebBrowser class under Wine.
// It fetches pages with WinInet, shows them plainly, runs their scripts in JScript and reports the
// browser's events (DWebBrowserEvents2) to its container.
//   PageControl.cpp            OLE object, in-place activation, keystrokes, connection points
//   PageControlAutomation.cpp  IWebBrowser2 and its dispatch members
//   PageControlNavigation.cpp  navigation, loaded pages, clicks, what pages ask of the control
//   PageControlEvents.cpp      the events with their arguments as a browser sends them
#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <ocidl.h>

#include <string>

#include "framework/ComPtr.h"
#include "tools/pagecontrol/EventConnectionPoint.h"
#include "tools/pagecontrol/HtmlDocument.h"
#include "tools/pagecontrol/InterfaceStubs.h"
#include "tools/pagecontrol/Module.h"
#include "tools/pagecontrol/PageHost.h"
#include "tools/pagecontrol/PageView.h"

namespace pagecontrol {

// The class factory's CreateInstance calls this after it has already refused aggregation, and
// turns any exception into E_OUTOFMEMORY.
HRESULT CreatePageControl(REFIID iid, void** object);

// IPageHost and IPageViewEvents are private bases: the document and the view call back through
// them, and a container cannot query for them.
class CPageControl final : public IOleObject, public IOleInPlaceObject, public IOleInPlaceActiveObject,
                           public IConnectionPointContainer, public IWebBrowser2Stubs,
                           private IPageHost, private IPageViewEvents, private ModuleObject {
public:
    CPageControl();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    // refCount_ starts at 1, so the object's creator already holds one reference before any
    // AddRef.
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR app, LPCOLESTR object) override;
    HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD which, IMoniker* moniker) override;
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD reserved, IDataObject** data) override;
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG message, IOleClientSite* site, LONG index, HWND parent,
                                     LPCRECT position) override;
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override;
    HRESULT STDMETHODCALLTYPE Update() override;
    HRESULT STDMETHODCALLTYPE IsUpToDate() override;
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* type) override;
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advise) override;
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE* palette) override;

    // IOleWindow, IOleInPlaceObject
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE UIDeactivate() override;
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT clip) override;
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override;

    // IOleInPlaceActiveObject: the host's keystroke filter has the first turn.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message) override;
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) override;
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) override;
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frame) override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;

    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    // IDispatch of IWebBrowser2: the members the client calls by number.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    // IWebBrowser2 (what the client calls through the vtable)
    HRESULT STDMETHODCALLTYPE Navigate(BSTR url, VARIANT* flags, VARIANT* target, VARIANT* postData,
                                       VARIANT* headers) override;
    HRESULT STDMETHODCALLTYPE Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* postData,
                                        VARIANT* headers) override;
    HRESULT STDMETHODCALLTYPE Refresh() override;
    HRESULT STDMETHODCALLTYPE Refresh2(VARIANT* level) override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Quit() override;
    HRESULT STDMETHODCALLTYPE get_Document(IDispatch** document) override;
    HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR* url) override;
    HRESULT STDMETHODCALLTYPE get_LocationName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_Busy(VARIANT_BOOL* busy) override;
    HRESULT STDMETHODCALLTYPE get_ReadyState(READYSTATE* state) override;
    HRESULT STDMETHODCALLTYPE get_Silent(VARIANT_BOOL* silent) override;
    HRESULT STDMETHODCALLTYPE put_Silent(VARIANT_BOOL silent) override;
    HRESULT STDMETHODCALLTYPE get_Type(BSTR* type) override;

private:
    // The destructor is private, so the object can only be destroyed by the last Release, never by
    // a delete or a stack object.
    ~CPageControl();

    // Navigation (PageControlNavigation.cpp)
    struct Navigation {
        // One navigation as the caller asked for it. BeginNavigation resolves url against the
        // current document before BeforeNavigate2 sees it.
        std::wstring url;
        long flags = 0;
        std::wstring target;
        // Post data is kept as raw bytes because the caller sends it as a byte array;
        // BeforeNavigate2 hands it back in that form.
        std::string postData;
        std::wstring headers;
    };
    // Navigate and Navigate2 both end here once their address is text; the optional arguments are
    // still VARIANTs at this point.
    HRESULT NavigateText(std::wstring url, VARIANT* flags, VARIANT* target, VARIANT* postData, VARIANT* headers);
    HRESULT BeginNavigation(Navigation navigation);
    // When announce is false, the fetch runs without BeforeNavigate2, NavigateComplete2 or
    // DocumentComplete. Refresh uses this.
    void StartFetch(const PageRequest& request, bool announce);
    void ShowPage(const PageReply& reply, bool announce);
    void ShowErrorPage(const std::wstring& url);
    void LeaveDocument();
    IDispatch* ExternalForNewDocument();

    // IPageViewEvents
    void OnPageFetched(WPARAM tag, PageReply* reply) override;
    void OnTargetClicked(const pagemodel::Node* target) override;
    void OnContextMenu(POINT screen, const pagemodel::Node* target) override;
    void OnDeferred(WPARAM what) override;
    void OnViewFocus() override;
    // IPageHost
    void NavigateFromPage(const std::wstring& url) override;
    void OpenNewWindow(const std::wstring& url) override;
    void CloseFromPage() override;
    void Alert(const std::wstring& text) override;
    void PageChanged() override;
    void Reload() override;

    // Events (PageControlEvents.cpp); the Fire functions that carry a cancel flag return it.
    bool FireBeforeNavigate2(const Navigation& navigation);
    void FireNavigateComplete2(const std::wstring& url);
    void FireDocumentComplete(const std::wstring& url);
    bool FireNavigateError(const std::wstring& url, long status);
    bool FireNewWindow3(const std::wstring& url, const std::wstring& referrer);
    void FireTitleChange(const std::wstring& title);
    bool FireWindowClosing();
    // The arguments are given in the event's own order; Fire reverses them for DISPPARAMS.
    void Fire(DISPID id, VARIANT* arguments, UINT count);

    HRESULT ActivateInPlace(bool uiActivate, HWND parent, LPCRECT position);
    void AskHostInfo();

    volatile LONG refCount_ = 1;
    ComPtr<IOleClientSite> site_;
    ComPtr<IDocHostUIHandler> uiHandler_;
    ComPtr<IOleInPlaceSite> inPlaceSite_;
    ComPtr<IOleInPlaceFrame> frame_;
    // Every Fire call sends its event through this pointer, so it must be set before any
    // navigation starts.
    CEventConnectionPoint* events_;
    // Handle() is null until the control has a window. StartFetch checks it and parks the request
    // when it is null, because the reply is posted to that window.
    CPageView view_;
    bool uiActive_ = false;
    // put_Silent stores this flag, and get_Silent and the dispatch member read it back.
    bool silent_ = false;
    // At 96 dpi, 300 px is 3.125 in, which is 7937.5 HIMETRIC, rounded to 7938; 200 px is about
    // 2.083 in, which is 5291.7, rounded to 5292.
    SIZEL extent_ = {7938, 5292}; // 300 x 200 pixels in HIMETRIC
    DWORD hostFlags_ = 0;

    // Null before the first page and after LeaveDocument. ShowPage compares it with its own local
    // pointer to notice an event handler that replaced or dropped the page.
    ComPtr<CHtmlDocument> document_;
    std::wstring locationUrl_;
    // Each StartFetch and each Stop adds one. For example, a fetch sent with tag 3 followed by
    // Stop moves the tag to 4, so OnPageFetched drops the reply tagged 3.
    WPARAM fetchTag_ = 0;      // replies of older fetches are dropped
    // Set by StartFetch and cleared by Stop, by a fetch that fails to start and by a current
    // reply. Busy and ReadyState are both derived from it alone.
    bool busy_ = false;
    bool announceFetch_ = true; // Refresh reloads without navigation events
    // Cleared by Stop, so a request parked before the window existed is never started.
    bool pendingStart_ = false; // a navigation asked for before there was a window
    PageRequest pendingRequest_;
};

}  // namespace pagecontrol
