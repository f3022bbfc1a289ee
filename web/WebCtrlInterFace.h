#pragma once
// The client's own site for the WebBrowser control. It takes the place of the container's client
// site and answers how the browser asks for user-interface services: no context menu, no 3-D
// border, no scroll bars, and the page bridge as window.external. Everything else goes to the site
// the control had before.
#include <windows.h>
#include <mshtmhst.h>
#include <oleidl.h>

#include "framework/ComPtr.h"
#include "web/JSDispatch.h"

class CWebCtrlInterFace : public IOleClientSite, public IDocHostUIHandler {
public:
    // Starts without references: the owner window takes the first.
    CWebCtrlInterFace() = default;
    CWebCtrlInterFace(const CWebCtrlInterFace&) = delete;
    CWebCtrlInterFace& operator=(const CWebCtrlInterFace&) = delete;

    // Takes ownership of the page bridge (deleting one held before); null for none.
    void SetBridge(CJSDispatch* bridge);
    CJSDispatch* Bridge() const { return bridge_; }

    // Remembers the control's previous client site (a reference is taken) and that site's own
    // handler, if it offers one. Null forgets them.
    void SetPreviousSite(IOleClientSite* site);
    IOleClientSite* PreviousSite() const { return previousSite_.Get(); }
    IDocHostUIHandler* PreviousHandler() const { return previousHandler_.Get(); }

    // IUnknown. The host's own interfaces are IOleClientSite and IDocHostUIHandler; the in-place
    // interfaces of the previous site are handed on, so the container keeps sizing and activating
    // the control after this object has replaced its site.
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

    LONG ReferenceCount() const { return refCount_; }

protected:
    // Deleted by its last Release only.
    virtual ~CWebCtrlInterFace();

private:
    CJSDispatch* bridge_ = nullptr;
    volatile LONG refCount_ = 0;
    ComPtr<IOleClientSite> previousSite_;
    ComPtr<IDocHostUIHandler> previousHandler_;
    LONG noScroll_ = 1; // no window changes it: pages never get scroll bars
};

// Puts host in place of the browser control's client site: the site the control had is kept in the
// host for forwarding. False (and nothing changed) when there is no control, no IWebBrowser2, no
// host or no IOleObject.
bool AttachWebHost(IUnknown* control, CWebCtrlInterFace* host);
