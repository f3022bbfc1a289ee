// The DWebBrowserEvents2 events of the stand-in page control, with their arguments in the forms a
// browser sends them: addresses as references to VARIANTs, cancel flags as VARIANT_BOOL references.
#include "tools/pagecontrol/PageControl.h"

#include <exdispid.h>

namespace pagecontrol {
namespace {

// NWMF flags of NewWindow3 (shobjidl's NWMF_USERINITED and NWMF_FIRST): a user's click, first window.
constexpr long kNewWindowUserInitiated = 0x2;
constexpr long kNewWindowFirst = 0x4;

// One event argument: a value, or a reference to a value that the handler may change.
class EventValue {
public:
    EventValue() { VariantInit(&value_); }
    ~EventValue() { VariantClear(&value_); }
    EventValue(const EventValue&) = delete;
    EventValue& operator=(const EventValue&) = delete;

    VARIANT* Text(const std::wstring& text) {
        V_VT(&value_) = VT_BSTR;
        V_BSTR(&value_) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return &value_;
    }
    VARIANT* Long(long number) {
        V_VT(&value_) = VT_I4;
        V_I4(&value_) = number;
        return &value_;
    }
    VARIANT* Bytes(const std::string& bytes) {
        if (bytes.empty()) return &value_;
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
        void* data = nullptr;
        if (array && SUCCEEDED(SafeArrayAccessData(array, &data))) {
            memcpy(data, bytes.data(), bytes.size());
            SafeArrayUnaccessData(array);
            V_VT(&value_) = VT_ARRAY | VT_UI1;
            V_ARRAY(&value_) = array;
        } else if (array) {
            SafeArrayDestroy(array);
        }
        return &value_;
    }

private:
    VARIANT value_;
};

void ByRef(VARIANT& argument, VARIANT* target) {
    V_VT(&argument) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&argument) = target;
}

void CancelRef(VARIANT& argument, VARIANT_BOOL* cancel) {
    V_VT(&argument) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&argument) = cancel;
}

void Dispatch(VARIANT& argument, IDispatch* object) {
    V_VT(&argument) = VT_DISPATCH;
    V_DISPATCH(&argument) = object; // borrowed for the call: not cleared
}

}  // namespace

// arguments are in the event's own order; DISPPARAMS wants them last first.
void CPageControl::Fire(DISPID id, VARIANT* arguments, UINT count) {
    std::vector<VARIANT> reversed(arguments, arguments + count);
    for (UINT i = 0; i < count / 2; ++i) std::swap(reversed[i], reversed[count - 1 - i]);
    DISPPARAMS params = {reversed.data(), nullptr, count, 0};
    events_->Fire(id, params);
}

bool CPageControl::FireBeforeNavigate2(const Navigation& navigation) {
    EventValue url, flags, target, postData, postDataRef, headers;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT arguments[7];
    Dispatch(arguments[0], static_cast<IWebBrowser2*>(this));
    ByRef(arguments[1], url.Text(navigation.url));
    ByRef(arguments[2], flags.Long(navigation.flags));
    ByRef(arguments[3], target.Text(navigation.target));
    // Post data: a reference to a VARIANT that refers to the byte array, as a browser passes it.
    VARIANT* bytes = postData.Bytes(navigation.postData);
    VARIANT* holder = postDataRef.Long(0);
    ByRef(*holder, bytes);
    ByRef(arguments[4], holder);
    ByRef(arguments[5], headers.Text(navigation.headers));
    CancelRef(arguments[6], &cancel);
    Fire(DISPID_BEFORENAVIGATE2, arguments, 7);
    V_VT(holder) = VT_EMPTY; // refers to, does not own, the array
    return cancel != VARIANT_FALSE;
}

void CPageControl::FireNavigateComplete2(const std::wstring& address) {
    EventValue url;
    VARIANT arguments[2];
    Dispatch(arguments[0], static_cast<IWebBrowser2*>(this));
    ByRef(arguments[1], url.Text(address));
    Fire(DISPID_NAVIGATECOMPLETE2, arguments, 2);
}

void CPageControl::FireDocumentComplete(const std::wstring& address) {
    EventValue url;
    VARIANT arguments[2];
    Dispatch(arguments[0], static_cast<IWebBrowser2*>(this));
    ByRef(arguments[1], url.Text(address));
    Fire(DISPID_DOCUMENTCOMPLETE, arguments, 2);
}

bool CPageControl::FireNavigateError(const std::wstring& address, long status) {
    EventValue url, target, code;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT arguments[5];
    Dispatch(arguments[0], static_cast<IWebBrowser2*>(this));
    ByRef(arguments[1], url.Text(address));
    ByRef(arguments[2], target.Text(L""));
    ByRef(arguments[3], code.Long(status));
    CancelRef(arguments[4], &cancel);
    Fire(DISPID_NAVIGATEERROR, arguments, 5);
    return cancel != VARIANT_FALSE;
}

bool CPageControl::FireNewWindow3(const std::wstring& address, const std::wstring& referrer) {
    EventValue context, url;
    IDispatch* newBrowser = nullptr;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT arguments[5];
    V_VT(&arguments[0]) = VT_BYREF | VT_DISPATCH;
    V_DISPATCHREF(&arguments[0]) = &newBrowser;
    CancelRef(arguments[1], &cancel);
    V_VT(&arguments[2]) = VT_I4;
    V_I4(&arguments[2]) = kNewWindowUserInitiated | kNewWindowFirst;
    arguments[3] = *context.Text(referrer);
    arguments[4] = *url.Text(address);
    Fire(DISPID_NEWWINDOW3, arguments, 5);
    // A browser object handed back is not used: the stand-in opens no windows of its own.
    if (newBrowser) newBrowser->Release();
    return cancel != VARIANT_FALSE;
}

void CPageControl::FireTitleChange(const std::wstring& title) {
    EventValue text;
    VARIANT arguments[1] = {*text.Text(title)};
    Fire(DISPID_TITLECHANGE, arguments, 1);
}

bool CPageControl::FireWindowClosing() {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT arguments[2];
    V_VT(&arguments[0]) = VT_BOOL;
    V_BOOL(&arguments[0]) = VARIANT_FALSE; // the window was not opened by a script
    CancelRef(arguments[1], &cancel);
    Fire(DISPID_WINDOWCLOSING, arguments, 2);
    return cancel != VARIANT_FALSE;
}

}  // namespace pagecontrol
