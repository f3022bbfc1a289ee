// IWebBrowser2 of the stand-in page control, through the vtable and through dispatch numbers.
#include "tools/pagecontrol/PageControl.h"

#include "tools/pagecontrol/ScriptObject.h"

namespace pagecontrol {
namespace {

// The WebBrowser type library's dispatch numbers of the members the stand-in serves.
enum BrowserMember : DISPID {
    // The negative numbers are the standard stock dispatch IDs for ReadyState and Refresh; the
    // others come from the type library.
    kNavigate = 104, kRefresh2 = 105, kStop = 106, kType = 205, kDocument = 203, kLocationName = 210,
    kLocationUrl = 211, kBusy = 212, kQuit = 300, kNavigate2 = 500, kSilent = 551, kReadyState = -525,
    kRefresh = -550,
};
// GetIDsOfNames matches names against this table without regard to case, so "navigate" also maps
// to 104.
constexpr ScriptMember kBrowserMembers[] = {
    {L"Navigate", kNavigate}, {L"Navigate2", kNavigate2}, {L"Refresh", kRefresh}, {L"Refresh2", kRefresh2},
    {L"Stop", kStop}, {L"Document", kDocument}, {L"LocationName", kLocationName}, {L"LocationURL", kLocationUrl},
    {L"Busy", kBusy}, {L"Quit", kQuit}, {L"Silent", kSilent}, {L"ReadyState", kReadyState}, {L"Type", kType},
};

// Copies by length, so embedded null characters survive. Empty text yields a zero-length BSTR
// rather than null, so the only failure is running out of memory.
HRESULT ReturnBstr(BSTR* out, const std::wstring& text) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

const VARIANT* Plain(const VARIANT* value) {
    // Follows VT_BYREF|VT_VARIANT references at most four deep; a longer chain comes back still by
    // reference. A null pointer comes back as null.
    for (int depth = 0; value && V_VT(value) == (VT_BYREF | VT_VARIANT) && depth < 4; ++depth) value = V_VARIANTREF(value);
    return value;
}

bool Missing(const VARIANT* value) {
    value = Plain(value);
    // DISP_E_PARAMNOTFOUND in a VT_ERROR is how dispatch callers mark an optional argument they
    // left out, so it counts as missing, the same as null, EMPTY or NULL.
    return !value || V_VT(value) == VT_EMPTY || V_VT(value) == VT_NULL ||
           (V_VT(value) == VT_ERROR && V_ERROR(value) == DISP_E_PARAMNOTFOUND);
}

std::wstring TextOf(const VARIANT* value) { return Missing(value) ? std::wstring() : ScriptText(Plain(value)); }

long LongOf(const VARIANT* value) {
    if (Missing(value)) return 0;
    VARIANT number;
    VariantInit(&number);
    // Missing values and values that do not convert both give 0. For example, the BSTR "16" gives
    // 16, and "abc" gives 0.
    if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(Plain(value)), 0, VT_I4))) return 0;
    return V_I4(&number);
}

// Post data comes as a byte array (VT_ARRAY | VT_UI1), possibly by reference; text is taken as it is.
std::string BytesOf(const VARIANT* value) {
    value = Plain(value);
    if (Missing(value)) return {};
    SAFEARRAY* array = nullptr;
    if (V_VT(value) == (VT_ARRAY | VT_UI1)) array = V_ARRAY(value);
    else if (V_VT(value) == (VT_BYREF | VT_ARRAY | VT_UI1) && V_ARRAYREF(value)) array = *V_ARRAYREF(value);
    else if (V_VT(value) == VT_BSTR) {
        // Text post data is copied one char per UTF-16 unit.
        std::wstring text = ScriptText(value);
        return std::string(text.begin(), text.end());
    }
    // Only one-dimensional arrays are read. Bounds 0..9 give 10 bytes.
    if (!array || SafeArrayGetDim(array) != 1) return {};
    // With these starting values, a failed bound query leaves upper below lower, and the check
    // below returns empty.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    if (upper < lower) return {};
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) return {};
    std::string bytes(static_cast<const char*>(data), static_cast<size_t>(upper - lower + 1));
    SafeArrayUnaccessData(array);
    return bytes;
}

}  // namespace

// Reporting no type info leaves callers to get member numbers from GetIDsOfNames.
HRESULT CPageControl::GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    return S_OK;
}

HRESULT CPageControl::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

// Every slot is set to DISPID_UNKNOWN first. Only names[0] is looked up: {"Navigate","URL"} gives
// 104 and DISPID_UNKNOWN, with DISP_E_UNKNOWNNAME, because named parameters are not mapped.
HRESULT CPageControl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    for (const ScriptMember& member : kBrowserMembers) {
        if (names[0] && _wcsicmp(names[0], member.name) == 0) {
            ids[0] = member.id;
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT CPageControl::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                             UINT*) {
    try {
        // Holds a reference for the whole call, since event handlers reached from a navigation may
        // release the control.
        ComPtr<IOleObject> self(this);
        auto argument = [params](UINT position) { return ScriptArgument(params, position); };
        switch (id) {
        case kNavigate:
        case kNavigate2: {
            // Only the address is required; each later argument that is absent becomes empty text,
            // 0 or no bytes.
            if (!argument(0)) return DISP_E_BADPARAMCOUNT;
            Navigation navigation;
            navigation.url = TextOf(argument(0));
            navigation.flags = LongOf(argument(1));
            navigation.target = TextOf(argument(2));
            navigation.postData = BytesOf(argument(3));
            navigation.headers = TextOf(argument(4));
            return BeginNavigation(std::move(navigation));
        }
        case kRefresh:
        case kRefresh2:
            // Any Refresh2 level is ignored.
            return Refresh();
        case kStop:
            return Stop();
        case kQuit:
            return Quit();
        case kSilent:
            // Any call without DISPATCH_PROPERTYPUT is answered as a get, including a method call.
            if (flags & DISPATCH_PROPERTYPUT) {
                const VARIANT* value = Plain(argument(0));
                VARIANT truth;
                VariantInit(&truth);
                // Coerces the value to VT_BOOL, so an I4 of 1 becomes VARIANT_TRUE and 0 becomes
                // VARIANT_FALSE; a string that does not convert fails as a type mismatch.
                if (!value || FAILED(VariantChangeType(&truth, const_cast<VARIANT*>(value), 0, VT_BOOL))) {
                    return DISP_E_TYPEMISMATCH;
                }
                return put_Silent(V_BOOL(&truth));
            }
            if (result) {
                VariantInit(result);
                V_VT(result) = VT_BOOL;
                V_BOOL(result) = silent_ ? VARIANT_TRUE : VARIANT_FALSE;
            }
            return S_OK;
        case kDocument: {
            ComPtr<IDispatch> document;
            // When there is no document, this is left null and ReturnObject receives null.
            get_Document(&document);
            return ReturnObject(result, document.Get());
        }
        case kLocationUrl:
            return ReturnText(result, locationUrl_);
        case kLocationName:
            // An empty or absent title falls back to the address, the same as get_LocationName.
            return ReturnText(result, document_ && !document_->Title().empty() ? document_->Title() : locationUrl_);
        case kType:
            return ReturnText(result, document_ ? L"HTML Document" : L"");
        case kBusy:
        case kReadyState:
            if (result) {
                VariantInit(result);
                if (id == kBusy) {
                    V_VT(result) = VT_BOOL;
                    V_BOOL(result) = busy_ ? VARIANT_TRUE : VARIANT_FALSE;
                } else {
                    V_VT(result) = VT_I4;
                    // Only two states exist, so ReadyState reports COMPLETE even before the first
                    // navigation.
                    V_I4(result) = busy_ ? READYSTATE_LOADING : READYSTATE_COMPLETE;
                }
            }
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    } catch (...) {
        // Any exception, mostly from string allocation, is reported as E_OUTOFMEMORY.
        return E_OUTOFMEMORY;
    }
}

HRESULT CPageControl::Navigate(BSTR url, VARIANT* flags, VARIANT* target, VARIANT* postData, VARIANT* headers) {
    // A null BSTR is rejected here. Taking the length from SysStringLen keeps embedded null
    // characters.
    if (!url) return E_INVALIDARG;
    try {
        return NavigateText(std::wstring(url, SysStringLen(url)), flags, target, postData, headers);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CPageControl::Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* postData, VARIANT* headers) {
    // An absent, EMPTY, NULL or PARAMNOTFOUND address is rejected. A by-reference VARIANT is first
    // followed through Plain.
    if (Missing(url)) return E_INVALIDARG;
    try {
        return NavigateText(TextOf(url), flags, target, postData, headers);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// Both navigation methods: the address as text, the optional arguments as the caller gave them.
HRESULT CPageControl::NavigateText(std::wstring url, VARIANT* flags, VARIANT* target, VARIANT* postData,
                                   VARIANT* headers) {
    // Holds the control alive while BeforeNavigate2 and any synchronous events run.
    ComPtr<IOleObject> self(this);
    Navigation navigation;
    navigation.url = std::move(url);
    navigation.flags = LongOf(flags);
    navigation.target = TextOf(target);
    navigation.postData = BytesOf(postData);
    navigation.headers = TextOf(headers);
    return BeginNavigation(std::move(navigation));
}

HRESULT CPageControl::Refresh() {
    // With no page shown there is nothing to reload, and this still succeeds.
    if (locationUrl_.empty()) return S_OK;
    try {
        PageRequest request;
        request.url = locationUrl_;
        // Only the address is sent again, without the post data or headers of the original
        // request, and no navigation events are fired.
        StartFetch(request, false);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CPageControl::Refresh2(VARIANT*) { return Refresh(); }

HRESULT CPageControl::Stop() {
    // Bumping the tag makes OnPageFetched drop any reply already in flight. The page already shown
    // stays in place.
    ++fetchTag_;
    busy_ = false;
    pendingStart_ = false;
    return S_OK;
}

// A control in a window has no application of its own to end.
HRESULT CPageControl::Quit() { return Stop(); }

HRESULT CPageControl::get_Document(IDispatch** document) {
    if (!document) return E_POINTER;
    *document = nullptr;
    // QueryInterface hands the caller a reference it must release. With no document, this returns
    // S_OK with null.
    if (document_) document_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(document));
    return S_OK;
}

HRESULT CPageControl::get_LocationURL(BSTR* url) { return ReturnBstr(url, locationUrl_); }

HRESULT CPageControl::get_LocationName(BSTR* name) {
    return ReturnBstr(name, document_ && !document_->Title().empty() ? document_->Title() : locationUrl_);
}

HRESULT CPageControl::get_Busy(VARIANT_BOOL* busy) {
    if (!busy) return E_POINTER;
    *busy = busy_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CPageControl::get_ReadyState(READYSTATE* state) {
    if (!state) return E_POINTER;
    *state = busy_ ? READYSTATE_LOADING : READYSTATE_COMPLETE;
    return S_OK;
}

HRESULT CPageControl::get_Silent(VARIANT_BOOL* silent) {
    if (!silent) return E_POINTER;
    *silent = silent_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CPageControl::put_Silent(VARIANT_BOOL silent) {
    // Any nonzero value counts as true, so 1 from C++ true is accepted as well as VARIANT_TRUE.
    silent_ = silent != VARIANT_FALSE;
    return S_OK;
}

// Answers "HTML Document" whenever a page, including the error page, is shown, and empty text
// otherwise.
HRESULT CPageControl::get_Type(BSTR* type) { return ReturnBstr(type, document_ ? L"HTML Document" : L""); }

}  // namespace pagecontrol
