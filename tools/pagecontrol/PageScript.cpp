/*
 * Hosts the JScript engine for one page as its script site. Start creates the engine, makes the
 * window object its global named item and starts a watchdog thread. Run and RunHandler both go
 * through Parse, which counts nesting in running_ and sets a deadline for the outermost run. The
 * watchdog and the engine's QueryContinue polls both compare the clock with that deadline and stop
 * a run that overstays it. Close joins the watchdog before it releases the engine.
 */
#include "tools/pagecontrol/PageScript.h"

namespace pagecontrol {
namespace {

constexpr wchar_t kWindowItem[] = L"window";

// Signed difference, so a tick wrap is handled: with deadline 0xFFFFFF00 and a tick of 0x100 the
// difference is 0x200, so the time counts as reached.
bool TimeReached(LONG deadline) {
    return static_cast<LONG>(GetTickCount() - static_cast<DWORD>(deadline)) >= 0;
}

}  // namespace

CPageScript::CPageScript(IDispatch* window, HWND owner) : window_(window), owner_(owner) {}

CPageScript::~CPageScript() { Close(); }

ComPtr<CPageScript> CPageScript::Start(IDispatch* window, HWND owner) {
    ComPtr<CPageScript> script;
    // Attach adopts the initial count of 1, so returning {} on any failure below releases the
    // object and the destructor's Close cleans up whatever was made.
    script.Attach(new CPageScript(window, owner));
    CLSID jscript;
    if (FAILED(CLSIDFromProgID(L"JScript", &jscript))) return {};
    if (FAILED(CoCreateInstance(jscript, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                                reinterpret_cast<void**>(&script->engine_)))) {
        return {};
    }
    if (FAILED(script->engine_.As(script->parse_)) || FAILED(script->parse_->InitNew()) ||
        FAILED(script->engine_->SetScriptSite(static_cast<IActiveScriptSite*>(script.Get()))) ||
        FAILED(script->engine_->AddNamedItem(kWindowItem, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS)) ||
        FAILED(script->engine_->SetScriptState(SCRIPTSTATE_STARTED))) {
        script->Close();
        return {};
    }
    // This is an auto-reset event; without it no watchdog runs and only QueryContinue enforces the
    // limit. The thread's raw pointer stays usable because Close joins the thread.
    script->wake_.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (script->wake_) {
        script->watchdog_.Reset(CreateThread(nullptr, 0, WatchdogThread, script.Get(), 0, nullptr));
    }
    return script;
}

bool CPageScript::Parse(const std::wstring& code, DWORD flags, VARIANT* result) {
    if (!parse_) return false;
    // Holds a reference for the run, so a script that drops the last outside reference cannot
    // delete the object mid-parse.
    ComPtr<CPageScript> self(this);
    // Only the outermost run clears the stop flag and sets the deadline, and a handler run from
    // inside a script shares the outer deadline. For example, a run started at tick 1000 is
    // stopped at 4000.
    bool outermost = InterlockedIncrement(&running_) == 1;
    if (outermost) {
        stopped_ = false;
        InterlockedExchange(&deadline_, static_cast<LONG>(GetTickCount() + kRunTimeLimitMs));
        if (wake_) SetEvent(wake_.Get());
    }
    EXCEPINFO exception = {};
    HRESULT hr = parse_->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, 0, 0, flags, result, &exception);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    InterlockedDecrement(&running_);
    return SUCCEEDED(hr);
}

bool CPageScript::Run(const std::wstring& code) { return Parse(code, SCRIPTTEXT_ISVISIBLE, nullptr); }

bool CPageScript::RunHandler(const std::wstring& body, VARIANT* result) {
    // A handler may "return false": give it a function of its own to return from.
    return Parse(L"(function(){" + body + L"\n})()", SCRIPTTEXT_ISEXPRESSION, result);
}

ComPtr<IDispatch> CPageScript::ScriptDispatch() {
    ComPtr<IDispatch> dispatch;
    if (engine_) engine_->GetScriptDispatch(nullptr, &dispatch);
    return dispatch;
}

void CPageScript::Close() {
    if (InterlockedExchange(&closing_, 1) == 1) return;
    // The watchdog is woken and joined before the engine is closed, because it calls
    // InterruptScriptThread on engine_.
    if (watchdog_) {
        SetEvent(wake_.Get());
        WaitForSingleObject(watchdog_.Get(), INFINITE);
        watchdog_.Reset();
    }
    if (engine_) {
        engine_->Close();
        engine_.Reset();
    }
    parse_.Reset();
    window_.Reset();
}

// Sleeps until a run starts, then until its deadline; a run still going then is interrupted.
DWORD WINAPI CPageScript::WatchdogThread(void* self) {
    static_cast<CPageScript*>(self)->Watch();
    return 0;
}

// Waits forever while idle, otherwise until the deadline; a signal on wake_ just restarts the loop
// so that a new deadline or closing_ is picked up.
void CPageScript::Watch() {
    while (!closing_) {
        DWORD wait = INFINITE;
        if (running_ > 0) {
            LONG left = static_cast<LONG>(static_cast<DWORD>(deadline_) - GetTickCount());
            wait = left > 0 ? static_cast<DWORD>(left) : 0;
        }
        if (WaitForSingleObject(wake_.Get(), wait) == WAIT_OBJECT_0) continue;
        // Checked again after the timeout, because the run may have ended or a new outermost run
        // may have moved the deadline.
        if (closing_ || running_ == 0 || !TimeReached(deadline_)) continue;
        stopped_ = true;
        EXCEPINFO info = {};
        // If the run is still going after the 200 ms pause, the loop finds the deadline passed
        // again and interrupts once more.
        if (engine_) engine_->InterruptScriptThread(SCRIPTTHREADID_ALL, &info, 0);
        // Look again after a while: the engine may not have stopped.
        WaitForSingleObject(wake_.Get(), 200);
    }
}

HRESULT CPageScript::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IActiveScriptSite)) {
        *object = static_cast<IActiveScriptSite*>(this);
    } else if (IsEqualIID(iid, IID_IActiveScriptSiteWindow)) {
        *object = static_cast<IActiveScriptSiteWindow*>(this);
    } else if (IsEqualIID(iid, __uuidof(IActiveScriptSiteInterruptPoll))) {
        *object = static_cast<IActiveScriptSiteInterruptPoll*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CPageScript::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }

ULONG CPageScript::Release() {
    LONG count = InterlockedDecrement(&refCount_);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

HRESULT CPageScript::GetLCID(LCID* lcid) {
    if (!lcid) return E_POINTER;
    *lcid = LOCALE_USER_DEFAULT;
    return S_OK;
}

HRESULT CPageScript::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** info) {
    if (item) *item = nullptr;
    if (info) *info = nullptr;
    if (!name || wcscmp(name, kWindowItem) != 0 || !window_) return TYPE_E_ELEMENTNOTFOUND;
    if (mask & SCRIPTINFO_IUNKNOWN) {
        if (!item) return E_POINTER;
        *item = window_.Get();
        window_->AddRef();
    }
    // Type info is never given: a request for it alone fails, but asked together with the IUnknown
    // the call succeeds and leaves *info null.
    return (mask & SCRIPTINFO_ITYPEINFO) && !(mask & SCRIPTINFO_IUNKNOWN) ? TYPE_E_ELEMENTNOTFOUND : S_OK;
}

HRESULT CPageScript::GetDocVersionString(BSTR* version) {
    if (version) *version = nullptr;
    return E_NOTIMPL;
}

HRESULT CPageScript::OnScriptTerminate(const VARIANT*, const EXCEPINFO*) { return S_OK; }
HRESULT CPageScript::OnStateChange(SCRIPTSTATE) { return S_OK; }

HRESULT CPageScript::OnScriptError(IActiveScriptError* error) {
    // Silent, as the client asks of the browser: the error is logged, no dialog is shown.
    EXCEPINFO info = {};
    DWORD context = 0;
    ULONG line = 0;
    LONG column = 0;
    if (error && SUCCEEDED(error->GetExceptionInfo(&info))) {
        error->GetSourcePosition(&context, &line, &column);
        std::wstring text = info.bstrDescription ? info.bstrDescription : L"";
        // The engine's line number is zero-based, so one is added for the log.
        LogLine(L"script error (line " + std::to_wstring(line + 1) + L"): " + text);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
    }
    return S_OK;
}

HRESULT CPageScript::OnEnterScript() { return S_OK; }
HRESULT CPageScript::OnLeaveScript() { return S_OK; }

HRESULT CPageScript::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = owner_;
    return S_OK;
}

HRESULT CPageScript::EnableModeless(BOOL) { return S_OK; }

HRESULT CPageScript::QueryContinue() {
    // This is the second stop path: the engine polls here during long runs, and S_FALSE ends the
    // run even when no watchdog thread exists.
    if (running_ > 0 && TimeReached(deadline_)) {
        stopped_ = true;
        return S_FALSE;
    }
    return S_OK;
}

}  // namespace pagecontrol
