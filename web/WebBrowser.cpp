/*
 * Hosts the browser control and turns its DWebBrowserEvents2 calls into typed calls on an
 * IBrowserEvents handler. CWebBrowser creates the control and connects a CBrowserEventSink to it.
 * The sink's Invoke decodes each event's DISPPARAMS into text, numbers, flags and frames, and
 * hands the handler a plain bool as the cancel flag; CancelFlag writes that bool back when the
 * event returns. The sink lives by its COM reference count: CWebBrowser holds one reference from
 * Create until ReleaseSink, which runs on WM_DESTROY, on a failed connection and in the
 * destructor. Navigate and SetSilent reach the control through IDispatch, and Navigate2 through
 * IWebBrowser2.
 */
#include "web/WebBrowser.h"

#include <exdispid.h>

namespace {

// These DISPIDs are used with IDispatch::Invoke in Navigate and SetSilent.
constexpr DISPID kDispNavigate = 104;
constexpr DISPID kDispSilent = 551;

// The event argument at `position` in the event's own order; DISPPARAMS keeps them last first.
const VARIANT* Argument(const DISPPARAMS* params, UINT position) {
    if (!params || !params->rgvarg || position >= params->cArgs) return nullptr;
    // For example, with 7 arguments, position 0 (the frame) is rgvarg[6] and position 6 (cancel)
    // is rgvarg[0].
    return &params->rgvarg[params->cArgs - 1 - position];
}

// Addresses come as a VARIANT reference to a VARIANT holding the text.
const VARIANT* Dereferenced(const VARIANT* value) {
    // At most 4 references are followed. A deeper chain returns a VARIANT that still holds a
    // reference, and the readers below treat that as an unknown type.
    for (int depth = 0; value && V_VT(value) == (VT_BYREF | VT_VARIANT) && depth < 4; ++depth) {
        value = V_VARIANTREF(value);
    }
    return value;
}

std::wstring TextOf(const VARIANT* value) {
    value = Dereferenced(value);
    if (!value) return {};
    BSTR text = nullptr;
    if (V_VT(value) == VT_BSTR) text = V_BSTR(value);
    else if (V_VT(value) == (VT_BYREF | VT_BSTR) && V_BSTRREF(value)) text = *V_BSTRREF(value);
    // Only a BSTR or a reference to a BSTR yields text; every other type, and a null BSTR, gives
    // an empty string.
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

long LongOf(const VARIANT* value) {
    value = Dereferenced(value);
    if (!value) return 0;
    switch (V_VT(value)) {
    case VT_I4: return V_I4(value);
    case VT_UI4: return static_cast<long>(V_UI4(value));
    case VT_INT: return V_INT(value);
    case VT_BYREF | VT_I4: return V_I4REF(value) ? *V_I4REF(value) : 0;
    // Any other type, including a reference to anything but VT_I4, reads as 0.
    default: return 0;
    }
}

bool BoolOf(const VARIANT* value) {
    value = Dereferenced(value);
    // Anything but VT_BOOL reads as false.
    return value && V_VT(value) == VT_BOOL && V_BOOL(value) != VARIANT_FALSE;
}

IDispatch* DispatchOf(const VARIANT* value) {
    value = Dereferenced(value);
    // The pointer is returned without AddRef; it is the event's own.
    return value && V_VT(value) == VT_DISPATCH ? V_DISPATCH(value) : nullptr;
}

// The cancel flag travels as a reference to a VARIANT_BOOL that the handler may set.
class CancelFlag {
public:
    explicit CancelFlag(const VARIANT* value) {
        // Any other argument shape leaves target_ null. The handler still gets a flag that starts
        // false, but its choice is not written back.
        if (value && V_VT(value) == (VT_BYREF | VT_BOOL)) target_ = V_BOOLREF(value);
        cancel = target_ && *target_ != VARIANT_FALSE;
    }
    ~CancelFlag() {
        // The flag is written back in the destructor, after the handler returns, so the browser
        // sees the handler's final choice.
        if (target_) *target_ = cancel ? VARIANT_TRUE : VARIANT_FALSE;
    }
    CancelFlag(const CancelFlag&) = delete;
    CancelFlag& operator=(const CancelFlag&) = delete;

    bool cancel = false;

private:
    VARIANT_BOOL* target_ = nullptr;
};

void Dispatch(IBrowserEvents& handler, DISPID id, const DISPPARAMS* params) {
    switch (id) {
    case DISPID_BEFORENAVIGATE2: { // frame, URL, flags, target frame, post data, headers, cancel
        // The flag is built before the handler runs, so its starting value is the one the browser
        // passed.
        CancelFlag cancel(Argument(params, 6));
        handler.OnBeforeNavigate2(DispatchOf(Argument(params, 0)), TextOf(Argument(params, 1)), cancel.cancel);
        break;
    }
    case DISPID_NAVIGATECOMPLETE2: // frame, URL
        handler.OnNavigateComplete2(DispatchOf(Argument(params, 0)), TextOf(Argument(params, 1)));
        break;
    case DISPID_DOCUMENTCOMPLETE: // frame, URL
        handler.OnDocumentComplete(DispatchOf(Argument(params, 0)), TextOf(Argument(params, 1)));
        break;
    case DISPID_NAVIGATEERROR: { // frame, URL, target frame, status code, cancel
        CancelFlag cancel(Argument(params, 4));
        handler.OnNavigateError(DispatchOf(Argument(params, 0)), TextOf(Argument(params, 1)),
                                LongOf(Argument(params, 3)), cancel.cancel);
        break;
    }
    case DISPID_NEWWINDOW3: { // new browser out, cancel, flags, referring address, address
        CancelFlag cancel(Argument(params, 1));
        // The address is at position 4 and the referring address at position 3. The flags at
        // position 2 are read as a long and then cast.
        handler.OnNewWindow3(TextOf(Argument(params, 4)), TextOf(Argument(params, 3)),
                             static_cast<DWORD>(LongOf(Argument(params, 2))), cancel.cancel);
        break;
    }
    case DISPID_TITLECHANGE: // text
        handler.OnTitleChange(TextOf(Argument(params, 0)));
        break;
    case DISPID_WINDOWCLOSING: { // child window, cancel
        CancelFlag cancel(Argument(params, 1));
        // Position 0 is the child-window flag.
        handler.OnWindowClosing(BoolOf(Argument(params, 0)), cancel.cancel);
        break;
    }
    default:
        break;
    }
}

} // namespace

HRESULT CBrowserEventSink::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, DIID_DWebBrowserEvents2)) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CBrowserEventSink::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }

ULONG CBrowserEventSink::Release() {
    LONG count = InterlockedDecrement(&refCount_);
    // The sink may be deleted at this point, so only the local count is returned.
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

HRESULT CBrowserEventSink::GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    // No type information is offered; the browser calls its events by fixed DISPIDs.
    return E_NOTIMPL;
}

HRESULT CBrowserEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CBrowserEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT CBrowserEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                  UINT*) {
    // With no handler, every event is acknowledged and ignored.
    if (!handler_) return S_OK;
    // The handler is a window's code; nothing may unwind into the browser.
    try {
        // Keep the sink alive when the handler destroys its browser in the middle of the event.
        ComPtr<IDispatch> self(this);
        Dispatch(*handler_, id, params);
    } catch (...) {
    }
    // S_OK is returned even when the handler threw or the DISPID is unknown.
    return S_OK;
}

CWebBrowser::~CWebBrowser() {
    // The control is destroyed first, then the sink's reference is dropped. ReleaseSink returns at
    // once if WM_DESTROY has already run it.
    DestroyControl();
    ReleaseSink();
}

bool CWebBrowser::Create(HWND parent, const RECT& rect, UINT id, IBrowserEvents* events) {
    if (!CreateControl(CLSID_WebBrowser, parent, rect, id, WS_CHILD | WS_VISIBLE)) return false;
    if (events) {
        // sink_ holds the reference that ReleaseSink drops.
        sink_ = new CBrowserEventSink(events);
        if (!ConnectEvents(DIID_DWebBrowserEvents2, static_cast<IDispatch*>(sink_))) {
            // A browser whose events cannot be heard is of no use to a page window.
            DestroyWindow();
            // ReleaseSink returns at once when sink_ is already null, so it may run both here and
            // from WM_DESTROY.
            ReleaseSink();
            return false;
        }
    }
    return true;
}

HRESULT CWebBrowser::Navigate(const std::wstring& url) {
    ComPtr<IDispatch> dispatch;
    if (!GetControlUnknown()) return E_UNEXPECTED;
    HRESULT hr = GetControlUnknown()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr)) return hr;
    // Allocating by length keeps embedded nulls. VariantClear of arguments[4] frees the BSTR after
    // the call.
    BSTR address = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
    if (!address) return E_OUTOFMEMORY;
    // Last argument first: flags, target frame, post data and headers empty, then the address.
    VARIANT arguments[5];
    for (VARIANT& argument : arguments) VariantInit(&argument);
    V_VT(&arguments[4]) = VT_BSTR;
    V_BSTR(&arguments[4]) = address;
    // There are five positional arguments and no named ones. arguments[0] to [3] stay VT_EMPTY for
    // the headers, post data, target frame and flags.
    DISPPARAMS params = {arguments, nullptr, 5, 0};
    hr = dispatch->Invoke(kDispNavigate, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                          nullptr, nullptr);
    // Only arguments[4] holds anything to free.
    VariantClear(&arguments[4]);
    return hr;
}

HRESULT CWebBrowser::SetSilent(bool silent) {
    ComPtr<IDispatch> dispatch;
    if (!GetControlUnknown()) return E_UNEXPECTED;
    HRESULT hr = GetControlUnknown()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr)) return hr;
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BOOL;
    V_BOOL(&value) = silent ? VARIANT_TRUE : VARIANT_FALSE;
    DISPID named = DISPID_PROPERTYPUT;
    // A property put takes its single argument named DISPID_PROPERTYPUT.
    DISPPARAMS params = {&value, &named, 1, 1};
    // No VariantClear is needed, because a VT_BOOL owns nothing.
    return dispatch->Invoke(kDispSilent, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                            nullptr, nullptr);
}

HRESULT CWebBrowser::Navigate2(const std::wstring& url) {
    ComPtr<IWebBrowser2> browser = Browser();
    if (!browser) return E_UNEXPECTED;
    VARIANT address, empty;
    VariantInit(&address);
    VariantInit(&empty);
    V_VT(&address) = VT_BSTR;
    V_BSTR(&address) = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
    if (!V_BSTR(&address)) return E_OUTOFMEMORY;
    // The same VT_EMPTY `empty` VARIANT serves as the flags, target frame, post data and headers.
    HRESULT hr = browser->Navigate2(&address, &empty, &empty, &empty, &empty);
    VariantClear(&address);
    return hr;
}

ComPtr<IWebBrowser2> CWebBrowser::Browser() const {
    ComPtr<IWebBrowser2> browser;
    if (GetControlUnknown()) {
        // A failed QueryInterface leaves browser empty, which callers test.
        GetControlUnknown()->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    }
    return browser;
}

LRESULT CWebBrowser::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = COleControlHost::WindowProc(message, wparam, lparam);
    // The base handler runs first, so the control handles WM_DESTROY before the sink's reference
    // is dropped.
    if (message == WM_DESTROY) ReleaseSink(); // the control, and with it the connection, is gone
    return result;
}

void CWebBrowser::ReleaseSink() {
    if (!sink_) return;
    sink_->Disconnect();
    // This Release may delete the sink, so sink_ is cleared right after it.
    sink_->Release();
    sink_ = nullptr;
}

void StopAndQuitBrowser(ComPtr<IWebBrowser2>& browser) {
    if (browser) {
        browser->Stop();
        browser->Quit();
        browser.Reset();
    }
    // CoFreeUnusedLibraries runs even with no browser, letting COM unload libraries no longer in
    // use.
    CoFreeUnusedLibraries();
}
