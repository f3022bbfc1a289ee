// The page bridge through its COM interface, called the way the browser's script engine calls it:
// GetIDsOfNames for one name, Invoke with the arguments last first in DISPPARAMS.
#include <gtest/gtest.h>

#include <activscp.h>
#include <ocidl.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/ComPtr.h"
#include "framework/ComSupport.h"
#include "web/JSDispatch.h"

namespace {

// Turns each owner callback into text such as "ShowIM(t)", so a test compares the whole sequence
// of calls with one vector.
class RecordingOwner : public IJSDispatch {
public:
    std::vector<std::wstring> calls;
    // Returned by OnPreloadClient; the bridge must pass it back to the page as text, e.g. 2
    // becomes "2".
    int preloadAnswer = 2;

    void OnShowBindBtn() override { calls.push_back(L"ShowBindBtn()"); }
    void OnApiSuccess() override { calls.push_back(L"ApiSuccess()"); }
    void OnApiClose() override { calls.push_back(L"ApiClose()"); }
    void OnOpenGameWindowNew(std::wstring a, std::wstring b, std::wstring c) override {
        calls.push_back(L"OpenGameWindowNew(" + a + L"," + b + L"," + c + L")");
    }
    int OnPreloadClient(std::wstring p) override {
        calls.push_back(L"PreloadClient(" + p + L")");
        return preloadAnswer;
    }
    void OnOpenGame(std::wstring p) override { calls.push_back(L"OpenGame(" + p + L")"); }
    void OnShowIM(std::wstring p) override { calls.push_back(L"ShowIM(" + p + L")"); }
    void OnCloseWindow() override { calls.push_back(L"CloseWindow()"); }
};

// The variant owns a fresh BSTR; CallArgs frees it with VariantClear, or the test does when it
// keeps the variant itself.
VARIANT Text(const wchar_t* text) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocString(text);
    return v;
}

VARIANT Int(long value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_I4;
    V_I4(&v) = value;
    return v;
}

// Only the type tag is set, giving the variants a script uses for undefined (VT_EMPTY) and null
// (VT_NULL).
VARIANT OfType(VARTYPE type) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = type;
    return v;
}

// Page arguments in call order, kept last first as DISPPARAMS wants them.
class CallArgs {
public:
    // Page order {command, parameter} is stored as {parameter, command}, so rgvarg[0] is the last
    // argument; an empty list leaves rgvarg null with cArgs 0.
    CallArgs(std::initializer_list<VARIANT> inCallOrder) : stored_(inCallOrder.begin(), inCallOrder.end()) {
        std::reverse(stored_.begin(), stored_.end());
        params.rgvarg = stored_.empty() ? nullptr : stored_.data();
        params.cArgs = static_cast<UINT>(stored_.size());
    }
    // Frees the BSTRs made by Text; params must not be used after this.
    ~CallArgs() {
        for (VARIANT& v : stored_) VariantClear(&v);
    }
    CallArgs(const CallArgs&) = delete; // params points into stored_
    CallArgs& operator=(const CallArgs&) = delete;
    DISPPARAMS params = {};

private:
    std::vector<VARIANT> stored_;
};

std::wstring ResultText(const VARIANT& result) {
    return V_VT(&result) == VT_BSTR ? std::wstring(V_BSTR(&result), SysStringLen(V_BSTR(&result))) : L"<none>";
}

// Only names[0] is looked up. Known names return S_OK and their fixed id; for unknown ones the
// test expects E_NOTIMPL with ids[0] keeping its prefilled -7.
TEST(JSDispatch, NamesMapToFixedIdentifiers) {
    CJSDispatch bridge;
    const struct {
        const wchar_t* name;
        HRESULT hr;
        DISPID id;
    } cases[] = {
        {L"API_jihuo", S_OK, 1000},      {L"API_success", S_OK, 1001}, {L"api_close", S_OK, 1002},
        {L"OpenGameWindowNew", S_OK, 1003}, {L"WD_JAPI", S_OK, 1004}, {L"wd_japi", S_OK, 1004},
        {L"CloseWindow", S_OK, 1005},
        {L"OpenGame", E_NOTIMPL, -7},    {L"getApiVersion", E_NOTIMPL, -7}, {L"", E_NOTIMPL, -7},
    };
    for (const auto& c : cases) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(c.name), const_cast<LPOLESTR>(L"WD_JAPI")};
        // The prefilled -7 and -9 show which slots the bridge wrote.
        DISPID ids[2] = {-7, -9};
        EXPECT_EQ(bridge.GetIDsOfNames(IID_NULL, names, 2, LOCALE_USER_DEFAULT, ids), c.hr) << c.name;
        EXPECT_EQ(ids[0], c.id) << c.name;
        EXPECT_EQ(ids[1], -9) << "only the first identifier is written";
    }
    DISPID id = 0;
    // A null name array is refused before any slot is touched.
    EXPECT_EQ(bridge.GetIDsOfNames(IID_NULL, nullptr, 1, 0, &id), E_INVALIDARG);
}

// Each row calls id 1004 with page arguments in call order. It checks that the command is found
// even inside other letters, that with three arguments the last one is the command, that a number
// turns into text, and that VT_EMPTY counts as empty while VT_NULL is refused.
TEST(JSDispatch, WdJapiThroughRealArguments) {
    const wchar_t* kNoResult = L"<none>";
    const struct {
        const char* name;
        // CallArgs cannot be copied, so each row constructs its arguments in place and keeps them
        // alive for the whole loop.
        CallArgs args;
        HRESULT hr;
        const wchar_t* result;
        std::vector<std::wstring> calls;
    } cases[] = {
        {"api version", {Text(L"getApiVersion"), Text(L"")}, S_OK, L"1", {}},
        {"client version", {Text(L"getClientVersion"), Text(L"x")}, S_OK, L"1001", {}},
        {"api version inside other letters", {Text(L"xxgetApiVersionyy"), Text(L"")}, S_OK, L"1", {}},
        {"OpenGameWindowNew is OpenGame", {Text(L"OpenGameWindowNew"), Text(L"u|x|s")}, S_OK, kNoResult,
         {L"OpenGame(u|x|s)"}},
        {"preload answers the owner's integer", {Text(L"PreloadClient"), Text(L"7|n|u")}, S_OK, L"2",
         {L"PreloadClient(7|n|u)"}},
        {"one argument is the command", {Text(L"ShowIM")}, S_OK, kNoResult, {L"ShowIM()"}},
        {"three arguments: the last is the command", {Text(L"a"), Text(L"b"), Text(L"ShowIM")}, S_OK, kNoResult,
         {L"ShowIM()"}},
        {"three arguments: the first is not", {Text(L"ShowIM"), Text(L"b"), Text(L"c")}, S_OK, kNoResult, {}},
        {"no command found", {Text(L"nothing"), Text(L"p")}, S_OK, kNoResult, {}},
        {"no arguments", {}, DISP_E_BADPARAMCOUNT, kNoResult, {}},
        {"a number parameter becomes text", {Text(L"PreloadClient"), Int(5)}, S_OK, L"2", {L"PreloadClient(5)"}},
        {"a number command becomes text", {Int(3), Text(L"ShowIM")}, S_OK, kNoResult, {}},
        {"undefined parameter is empty", {Text(L"ShowIM"), OfType(VT_EMPTY)}, S_OK, kNoResult, {L"ShowIM()"}},
        {"null parameter is refused", {Text(L"ShowIM"), OfType(VT_NULL)}, DISP_E_TYPEMISMATCH, kNoResult, {}},
        {"null command is refused", {OfType(VT_NULL), Text(L"x")}, DISP_E_TYPEMISMATCH, kNoResult, {}},
    };
    for (const auto& c : cases) {
        RecordingOwner owner;
        CJSDispatch bridge(&owner);
        VARIANT result;
        VariantInit(&result);
        UINT argumentError = 99;
        // A copy because the rows are const and Invoke takes a non-const pointer; the copy still
        // points into the row's stored variants.
        DISPPARAMS params = c.args.params;
        EXPECT_EQ(bridge.Invoke(1004, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                                &argumentError),
                  c.hr)
            << c.name;
        EXPECT_EQ(ResultText(result), c.result) << c.name;
        EXPECT_EQ(owner.calls, c.calls) << c.name;
        VariantClear(&result);
    }
}

// Two rules: a command without an answer leaves the caller's result variant untouched, and a null
// result pointer still lets the owner run.
TEST(JSDispatch, ResultsAreWrittenOnlyWhereAsked) {
    RecordingOwner owner;
    CJSDispatch bridge(&owner);
    // A row without a result leaves the caller's variant alone.
    CallArgs open{Text(L"OpenGame"), Text(L"u|x|s")};
    VARIANT result = Int(42);
    ASSERT_EQ(bridge.Invoke(1004, IID_NULL, 0, DISPATCH_METHOD, &open.params, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(V_VT(&result), VT_I4);
    EXPECT_EQ(V_I4(&result), 42);
    // A caller that wants no result gets none, and the owner is still called.
    CallArgs preload{Text(L"PreloadClient"), Text(L"1|n|u")};
    EXPECT_EQ(bridge.Invoke(1004, IID_NULL, 0, DISPATCH_METHOD, &preload.params, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(owner.calls.back(), L"PreloadClient(1|n|u)");
}

TEST(JSDispatch, ARefusedArgumentIsNamedByItsPlace) {
    RecordingOwner owner;
    CJSDispatch bridge(&owner);
    // Stored last first as {d, c, NULL, a}, so the null argument sits at rgvarg[2].
    CallArgs args{Text(L"a"), OfType(VT_NULL), Text(L"c"), Text(L"d")};
    UINT argumentError = 99;
    EXPECT_EQ(bridge.Invoke(1003, IID_NULL, 0, DISPATCH_METHOD, &args.params, nullptr, nullptr, &argumentError),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argumentError, 2u); // the second page argument is rgvarg[2] of four
    EXPECT_TRUE(owner.calls.empty());
}

// With four arguments the first three reach the owner, and Int(7) arrives as "7". A fifth argument
// is ignored. Three, two or no DISPPARAMS at all give DISP_E_BADPARAMCOUNT before the owner is
// called.
TEST(JSDispatch, OpenGameWindowNewNeedsFourTextsAndPassesTheFirstThree) {
    RecordingOwner owner;
    CJSDispatch bridge(&owner);
    CallArgs four{Text(L"http://g.example/"), Int(7), Text(L"S1"), Text(L"unused")};
    EXPECT_EQ(bridge.Invoke(1003, IID_NULL, 0, DISPATCH_METHOD, &four.params, nullptr, nullptr, nullptr), S_OK);
    CallArgs five{Text(L"a"), Text(L"b"), Text(L"c"), Text(L"d"), Text(L"e")};
    EXPECT_EQ(bridge.Invoke(1003, IID_NULL, 0, DISPATCH_METHOD, &five.params, nullptr, nullptr, nullptr), S_OK);
    // Fewer than the four texts the method reads: refused, and the owner hears nothing.
    CallArgs three{Text(L"a"), Text(L"b"), Text(L"c")};
    EXPECT_EQ(bridge.Invoke(1003, IID_NULL, 0, DISPATCH_METHOD, &three.params, nullptr, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    CallArgs two{Text(L"a"), Text(L"b")};
    EXPECT_EQ(bridge.Invoke(1003, IID_NULL, 0, DISPATCH_METHOD, &two.params, nullptr, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(bridge.Invoke(1003, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(owner.calls,
              (std::vector<std::wstring>{L"OpenGameWindowNew(http://g.example/,7,S1)", L"OpenGameWindowNew(a,b,c)"}));
}

// An owner whose every operation fails with an exception, as a window out of memory would.
class ThrowingOwner : public IJSDispatch {
public:
    // The owner throws bad_alloc, runtime_error and a plain int, so the bridge is tested against
    // any thrown type, not only std::exception.
    void OnShowBindBtn() override { throw std::bad_alloc(); }
    void OnApiSuccess() override { throw std::runtime_error("owner"); }
    void OnApiClose() override { throw 7; }
    void OnOpenGameWindowNew(std::wstring, std::wstring, std::wstring) override { throw std::bad_alloc(); }
    int OnPreloadClient(std::wstring) override { throw std::bad_alloc(); }
    int OnInstallClient(std::wstring) override { throw std::runtime_error("owner"); }
    void OnOpenGame(std::wstring) override { throw std::bad_alloc(); }
    void OnShowIM(std::wstring) override { throw std::bad_alloc(); }
    void OnCloseWindow() override { throw std::bad_alloc(); }
};

// Each known id still returns S_OK when its owner throws. The flags combine DISPATCH_METHOD with
// DISPATCH_PROPERTYGET, as a script engine does for a call.
TEST(JSDispatch, AKnownMethodAnswersSuccessWhateverTheOwnerDid) {
    ThrowingOwner owner;
    CJSDispatch bridge(&owner);
    const struct {
        const char* name;
        DISPID id;
        CallArgs args;
    } cases[] = {
        {"API_jihuo", 1000, {}},
        {"API_success", 1001, {}},
        {"API_close", 1002, {}},
        {"OpenGameWindowNew", 1003, {Text(L"a"), Text(L"b"), Text(L"c"), Text(L"d")}},
        {"close window", 1005, {}},
        {"OpenGame", 1004, {Text(L"OpenGame"), Text(L"u|x|s")}},
        {"PreloadClient", 1004, {Text(L"PreloadClient"), Text(L"1|n|u")}},
        {"InstallClient", 1004, {Text(L"InstallClient"), Text(L"1|n|u")}},
        {"ShowIM", 1004, {Text(L"ShowIM"), Text(L"t")}},
    };
    for (const auto& c : cases) {
        DISPPARAMS params = c.args.params;
        VARIANT result = Int(42);
        EXPECT_EQ(bridge.Invoke(c.id, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &result,
                                nullptr, nullptr),
                  S_OK)
            << c.name;
        // A failed owner has no answer for the page: the caller's variant is left alone.
        EXPECT_EQ(V_VT(&result), VT_I4) << c.name;
        EXPECT_EQ(V_I4(&result), 42) << c.name;
    }
}

// Before each call the result holds a VT_DISPATCH whose count the test raised to 1. A count of 0
// afterwards shows the old contents were cleared before the text answer was written. Without an
// owner, PreloadClient answers "0".
TEST(JSDispatch, AResultReplacesWhatTheVariantHeldAndReleasesIt) {
    CJSDispatch bridge;
    const struct {
        const wchar_t* command;
        const wchar_t* answer;
    } cases[] = {{L"getApiVersion", L"1"}, {L"getClientVersion", L"1001"}, {L"PreloadClient", L"0"}};
    for (const auto& c : cases) {
        // The caller's variant holds an object of its own; writing the answer must give it back.
        CJSDispatch held;
        VARIANT result;
        VariantInit(&result);
        V_VT(&result) = VT_DISPATCH;
        V_DISPATCH(&result) = &held;
        held.AddRef();
        CallArgs args{Text(c.command), Text(L"1|n|u")};
        ASSERT_EQ(bridge.Invoke(1004, IID_NULL, 0, DISPATCH_METHOD, &args.params, &result, nullptr, nullptr), S_OK);
        EXPECT_EQ(ResultText(result), c.answer);
        EXPECT_EQ(held.ReferenceCount(), 0) << "the object the variant held is released";
        VariantClear(&result);
    }
}

// Ids 1000, 1001, 1002 and 1005 map in that order to ShowBindBtn, ApiSuccess, ApiClose and
// CloseWindow. Ids around them give E_NOTIMPL, and a bridge with no owner still succeeds even with
// null DISPPARAMS.
TEST(JSDispatch, MethodsWithoutArgumentsAndUnknownIdentifiers) {
    RecordingOwner owner;
    CJSDispatch bridge(&owner);
    DISPPARAMS none = {};
    for (DISPID id : {1000, 1001, 1002, 1005}) {
        EXPECT_EQ(bridge.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK) << id;
    }
    EXPECT_EQ(owner.calls,
              (std::vector<std::wstring>{L"ShowBindBtn()", L"ApiSuccess()", L"ApiClose()", L"CloseWindow()"}));
    for (DISPID id : {0, 999, 1006, -1}) {
        EXPECT_EQ(bridge.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), E_NOTIMPL) << id;
    }
    // Without an owner every known identifier still answers S_OK.
    CJSDispatch orphan;
    CallArgs version{Text(L"getApiVersion"), Text(L"")};
    VARIANT result;
    VariantInit(&result);
    for (DISPID id : {1000, 1001, 1002, 1005}) {
        EXPECT_EQ(orphan.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), S_OK) << id;
    }
    EXPECT_EQ(orphan.Invoke(1004, IID_NULL, 0, DISPATCH_METHOD, &version.params, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(ResultText(result), L"1");
    VariantClear(&result);
}

// AddRef from 0 gives 1, and the two QueryInterface calls raise the count to 3 with one shared
// pointer. Refused interfaces null the out pointer, and a null out pointer gives E_INVALIDARG.
TEST(JSDispatch, InterfacesAndReferenceCount) {
    CJSDispatch bridge;
    EXPECT_EQ(bridge.AddRef(), 1u);
    void* unknown = nullptr;
    void* dispatch = nullptr;
    ASSERT_EQ(bridge.QueryInterface(IID_IUnknown, &unknown), S_OK);
    ASSERT_EQ(bridge.QueryInterface(IID_IDispatch, &dispatch), S_OK);
    EXPECT_EQ(unknown, dispatch);
    EXPECT_EQ(bridge.ReferenceCount(), 3);
    for (const IID* iid : {&IID_IOleClientSite, &IID_IOleObject, &IID_IConnectionPointContainer}) {
        void* other = &bridge;
        EXPECT_EQ(bridge.QueryInterface(*iid, &other), E_NOINTERFACE);
        EXPECT_EQ(other, nullptr);
    }
    EXPECT_EQ(bridge.QueryInterface(IID_IDispatch, nullptr), E_INVALIDARG);
    static void* const kReadOnly = nullptr;
    EXPECT_EQ(bridge.QueryInterface(IID_IDispatch, const_cast<void**>(&kReadOnly)), E_INVALIDARG);
    UINT count = 5;
    EXPECT_EQ(bridge.GetTypeInfoCount(&count), E_NOTIMPL);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(bridge.GetTypeInfo(0, 0, &info), E_NOTIMPL);

    // The page's references never end the object: its host does.
    EXPECT_EQ(bridge.Release(), 2u);
    EXPECT_EQ(bridge.Release(), 1u);
    EXPECT_EQ(bridge.Release(), 0u);
    DISPPARAMS none = {};
    EXPECT_EQ(bridge.Invoke(1001, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
}

// A script engine as the page would have it: the object is the script's "external".
class ScriptSite : public IActiveScriptSite {
public:
    // Hands the bridge to the engine as the named item "external". AddRef and Release return fixed
    // counts because the site lives on the stack and outlasts the engine.
    explicit ScriptSite(IDispatch* external) : external_(external) {}
    HRESULT lastError = S_OK;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IActiveScriptSite)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetLCID(LCID*) override { return E_NOTIMPL; }
    // Both out parameters are cleared first, so a refused name leaves nothing behind. The engine
    // gets its own reference to the bridge, which it drops when closed.
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** info) override {
        if (info) *info = nullptr;
        if (item) *item = nullptr;
        if (wcscmp(name, L"external") != 0) return TYPE_E_ELEMENTNOTFOUND;
        if ((mask & SCRIPTINFO_IUNKNOWN) && item) {
            *item = external_;
            external_->AddRef();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    // Keeps the script error's scode, or E_FAIL when there is none, and frees the three BSTRs the
    // EXCEPINFO carries.
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* error) override {
        EXCEPINFO info = {};
        error->GetExceptionInfo(&info);
        lastError = info.scode ? info.scode : E_FAIL;
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }

private:
    IDispatch* external_;
};

// The inner block lets the engine, site, bridge and owner go before ComScope ends. The engine must
// get InitNew, the site, the named item and the connected state, in that order, before "external"
// resolves.
TEST(JSDispatch, AScriptEngineReachesTheOwner) {
    ComScope com;
    {
        RecordingOwner owner;
        owner.preloadAnswer = 1;
        CJSDispatch bridge(&owner);
        ScriptSite site(&bridge);
        CLSID jscript;
        ASSERT_EQ(CLSIDFromProgID(L"JScript", &jscript), S_OK);
        ComPtr<IActiveScript> engine;
        ASSERT_EQ(CoCreateInstance(jscript, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                                   reinterpret_cast<void**>(&engine)),
                  S_OK);
        ComPtr<IActiveScriptParse32> parse;
        ASSERT_EQ(engine.As(parse), S_OK);
        ASSERT_EQ(parse->InitNew(), S_OK);
        ASSERT_EQ(engine->SetScriptSite(&site), S_OK);
        ASSERT_EQ(engine->AddNamedItem(L"external", SCRIPTITEM_ISVISIBLE), S_OK);
        ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK);

        // With SCRIPTTEXT_ISEXPRESSION the script's value comes back in result; a failed parse or
        // call reads "<error>".
        auto evaluate = [&](const wchar_t* expression) {
            VARIANT result;
            VariantInit(&result);
            site.lastError = S_OK;
            HRESULT hr = parse->ParseScriptText(expression, nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISEXPRESSION,
                                                &result, nullptr);
            std::wstring text = SUCCEEDED(hr) ? ResultText(result) : L"<error>";
            VariantClear(&result);
            return text;
        };
        EXPECT_EQ(evaluate(L"external.WD_JAPI('getApiVersion', '')"), L"1");
        EXPECT_EQ(evaluate(L"external.wd_japi('getClientVersion', '')"), L"1001");
        EXPECT_EQ(evaluate(L"external.WD_JAPI('PreloadClient', '3|game|http://d.example/g.exe')"), L"1");
        // OpenGame answers nothing, so the script sees undefined.
        EXPECT_EQ(evaluate(L"typeof external.WD_JAPI('OpenGame', 'http://g.example/|x|S1')"), L"undefined");
        EXPECT_EQ(evaluate(L"external.API_success()"), L"<none>");
        EXPECT_EQ(owner.calls, (std::vector<std::wstring>{L"PreloadClient(3|game|http://d.example/g.exe)",
                                                           L"OpenGame(http://g.example/|x|S1)", L"ApiSuccess()"}));
        // "OpenGame" is a command, not a method: the page finds no such member.
        EXPECT_EQ(evaluate(L"external.OpenGame('x')"), L"<error>");
        EXPECT_EQ(owner.calls.size(), 3u);

        // Closing the engine here makes it drop its references to the site and bridge while both
        // still exist.
        engine->Close();
    }
}

} // namespace
