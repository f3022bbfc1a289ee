#pragma once
// The client's own site for the WebBrowser control. It takes the place of the container's client
// site and answers how the browser asks for user-interface services: no context menu, no 3-D
// border, no scroll bars, and the page bridge as window.external. Everything else goes to the site
// the control had before.
#include <windows.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <oleidl.h>

#include "framework/ComPtr.h"
#include "web/JSDispatch.h"

class CWebCtrlInterFace : public IOleClientSite,
                          public IDocHostUIHandler,
                          public IOleInPlaceSiteWindowless,
                          public IOleControlSite {
public:
    // Starts without references: the owner window takes the first.
    CWebCtrlInterFace() = default;
    CWebCtrlInterFace(const CWebCtrlInterFace&) = delete;
    CWebCtrlInterFace& operator=(const CWebCtrlInterFace&) = delete;

    // Takes ownership of the page bridge; null for none. A bridge held before is given up: deleted
    // now, or by the page's last Release when a page still holds it (CJSDispatch::Abandon).
    void SetBridge(CJSDispatch* bridge);
    CJSDispatch* Bridge() const { return bridge_; }

    // Remembers the control's previous client site (a reference is taken), that site's own
    // handler and the in-place interfaces it offers. Null forgets them.
    void SetPreviousSite(IOleClientSite* site);
    IOleClientSite* PreviousSite() const { return previousSite_.Get(); }
    IDocHostUIHandler* PreviousHandler() const { return previousHandler_.Get(); }

    // IUnknown. IOleClientSite and IDocHostUIHandler always. IOleWindow, IOleInPlaceSite(Ex,
    // Windowless) and IOleControlSite only when the previous site offers them: their calls go to
    // that site, so the container keeps activating and sizing the control after this object has
    // replaced its site. Whatever interface the control holds, QueryInterface answers for this one
    // object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IOleClientSite: forwarded to the previous site when there is one.
    HRESULT STDMETHODCALLTYPE SaveObject() override;
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override;
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL show) override;
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override;

    // IDocHostUIHandler
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD id, POINT* point, IUnknown* commandTarget,
                                              IDispatch* object) override;
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override;
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject,
                                     IOleCommandTarget* commandTarget, IOleInPlaceFrame* frame,
                                     IOleInPlaceUIWindow* document) override;
    HRESULT STDMETHODCALLTYPE HideUI() override;
    HRESULT STDMETHODCALLTYPE UpdateUI() override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) override;
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) override;
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message, const GUID* group, DWORD command) override;
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget* target, IDropTarget** replacement) override;
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** external) override;
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) override;
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject* object, IDataObject** replacement) override;

    // IOleWindow, IOleInPlaceSite, IOleInPlaceSiteEx, IOleInPlaceSiteWindowless: each call goes to
    // the same interface of the previous site.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enterMode) override;
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnUIActivate() override;
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE extent) override;
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL undoable) override;
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override;
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override;
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT position) override;
    HRESULT STDMETHODCALLTYPE OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivateEx(BOOL noRedraw) override;
    HRESULT STDMETHODCALLTYPE RequestUIActivate() override;
    HRESULT STDMETHODCALLTYPE CanWindowlessActivate() override;
    HRESULT STDMETHODCALLTYPE GetCapture() override;
    HRESULT STDMETHODCALLTYPE SetCapture(BOOL capture) override;
    HRESULT STDMETHODCALLTYPE GetFocus() override;
    HRESULT STDMETHODCALLTYPE SetFocus(BOOL focus) override;
    HRESULT STDMETHODCALLTYPE GetDC(LPCRECT rect, DWORD flags, HDC* dc) override;
    HRESULT STDMETHODCALLTYPE ReleaseDC(HDC dc) override;
    HRESULT STDMETHODCALLTYPE InvalidateRect(LPCRECT rect, BOOL erase) override;
    HRESULT STDMETHODCALLTYPE InvalidateRgn(HRGN region, BOOL erase) override;
    HRESULT STDMETHODCALLTYPE ScrollRect(INT dx, INT dy, LPCRECT scroll, LPCRECT clip) override;
    HRESULT STDMETHODCALLTYPE AdjustRect(LPRECT rect) override;
    HRESULT STDMETHODCALLTYPE OnDefWindowMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

    // IOleControlSite: each call goes to the previous site's control site.
    HRESULT STDMETHODCALLTYPE OnControlInfoChanged() override;
    HRESULT STDMETHODCALLTYPE LockInPlaceActive(BOOL lock) override;
    HRESULT STDMETHODCALLTYPE GetExtendedControl(IDispatch** extended) override;
    HRESULT STDMETHODCALLTYPE TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message, DWORD modifiers) override;
    HRESULT STDMETHODCALLTYPE OnFocus(BOOL gotFocus) override;
    HRESULT STDMETHODCALLTYPE ShowPropertyFrame() override;

    LONG ReferenceCount() const { return refCount_; }

protected:
    // Deleted by its last Release only.
    virtual ~CWebCtrlInterFace();

private:
    CJSDispatch* bridge_ = nullptr;
    volatile LONG refCount_ = 0;
    ComPtr<IOleClientSite> previousSite_;
    ComPtr<IDocHostUIHandler> previousHandler_;
    // The previous site's in-place interfaces. Each one set has its base interfaces set too, so a
    // base method called through a derived interface always has somewhere to go.
    ComPtr<IOleWindow> previousWindow_;
    ComPtr<IOleInPlaceSite> previousInPlace_;
    ComPtr<IOleInPlaceSiteEx> previousInPlaceEx_;
    ComPtr<IOleInPlaceSiteWindowless> previousWindowless_;
    ComPtr<IOleControlSite> previousControlSite_;
    LONG noScroll_ = 1; // no window changes it: pages never get scroll bars
};

// Puts host in place of the browser control's client site: the site the control had is kept in the
// host for forwarding. False (and nothing changed) when there is no control, no IWebBrowser2, no
// host or no IOleObject.
bool AttachWebHost(IUnknown* control, CWebCtrlInterFace* host);
