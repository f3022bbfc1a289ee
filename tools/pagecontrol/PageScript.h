#pragma once
// One page's scripts in Wine's JScript engine. The page's window object is the engine's global
// item, so "external", "location", "document" and the rest resolve without "window.". Every run is
// bounded in time: the engine is asked to stop once a run takes longer than the limit.
#include <windows.h>
#include <activscp.h>

#include <string>

#include "framework/ComPtr.h"
#include "framework/Handles.h"
#include "tools/pagecontrol/Module.h"

namespace pagecontrol {

class CPageScript final : public IActiveScriptSite, public IActiveScriptSiteWindow,
                          public IActiveScriptSiteInterruptPoll, private ModuleObject {
public:
    static constexpr DWORD kRunTimeLimitMs = 3000;

    // The engine with window as its global item, or null when JScript is not available.
    static ComPtr<CPageScript> Start(IDispatch* window, HWND owner);

    // Runs statements; false when they failed to parse or run, or were stopped.
    bool Run(const std::wstring& code);
    // Runs a handler body (onclick) as a function and gives its result.
    bool RunHandler(const std::wstring& body, VARIANT* result);
    // The engine's dispatch of the page's global functions and variables.
    ComPtr<IDispatch> ScriptDispatch();
    // Ends the engine and lets go of the window object.
    void Close();
    // True when the last run was stopped at its time limit.
    bool WasStopped() const { return stopped_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IActiveScriptSite
    HRESULT STDMETHODCALLTYPE GetLCID(LCID* lcid) override;
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR* version) override;
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT* result, const EXCEPINFO* exception) override;
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE state) override;
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* error) override;
    HRESULT STDMETHODCALLTYPE OnEnterScript() override;
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override;
    // IActiveScriptSiteWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;
    // IActiveScriptSiteInterruptPoll: the engine asks now and then whether to go on.
    HRESULT STDMETHODCALLTYPE QueryContinue() override;

private:
    CPageScript(IDispatch* window, HWND owner);
    ~CPageScript();
    bool Parse(const std::wstring& code, DWORD flags, VARIANT* result);
    static DWORD WINAPI WatchdogThread(void* self);
    void Watch();

    volatile LONG refCount_ = 1;
    ComPtr<IDispatch> window_;
    HWND owner_;
    ComPtr<IActiveScript> engine_;
    ComPtr<IActiveScriptParse> parse_;
    // Run bookkeeping shared with the watchdog thread.
    volatile LONG running_ = 0;     // nesting depth of runs
    volatile LONG deadline_ = 0;    // GetTickCount value at which the outermost run is stopped
    bool stopped_ = false;
    ScopedHandle wake_;             // set when the watchdog should look again or end
    ScopedHandle watchdog_;
    volatile LONG closing_ = 0;
};

}  // namespace pagecontrol
