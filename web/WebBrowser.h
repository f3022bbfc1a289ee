#pragma once
// The page windows' browser: the WebBrowser control in a child window of our own container, its
// DWebBrowserEvents2 turned into calls of IBrowserEvents.
#include <windows.h>
#include <exdisp.h>

#include <string>

#include "framework/ComPtr.h"
#include "framework/OleControlHost.h"

// What a page window hears from its browser. A cancel flag comes in as the browser sent it; set it
// to stop what the event announces.
class IBrowserEvents {
public:
    virtual void OnBeforeNavigate2(IDispatch* frame, const std::wstring& url, bool& cancel) {}
    virtual void OnNavigateComplete2(IDispatch* frame, const std::wstring& url) {}
    virtual void OnDocumentComplete(IDispatch* frame, const std::wstring& url) {}
    virtual void OnNavigateError(IDispatch* frame, const std::wstring& url, long statusCode, bool& cancel) {}
    virtual void OnNewWindow3(const std::wstring& url, const std::wstring& referrer, DWORD flags, bool& cancel) {}
    virtual void OnTitleChange(const std::wstring& title) {}
    virtual void OnWindowClosing(bool childWindow, bool& cancel) {}

protected:
    ~IBrowserEvents() = default;
};

// The DWebBrowserEvents2 sink: takes the event's arguments out of the DISPPARAMS the control sends
// and calls the handler. Arguments of the wrong type read as empty; a missing cancel flag is ignored.
class CBrowserEventSink final : public IDispatch {
public:
    explicit CBrowserEventSink(IBrowserEvents* handler) : handler_(handler) {}

    // No more calls reach the handler.
    void Disconnect() { handler_ = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT nameCount, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

private:
    ~CBrowserEventSink() = default;

    volatile LONG refCount_ = 1; // the creator's
    IBrowserEvents* handler_;
};

class CWebBrowser : public COleControlHost {
public:
    CWebBrowser() = default;
    ~CWebBrowser() override;

    // Creates the control in a child window of parent (style WS_CHILD | WS_VISIBLE) with the given
    // rectangle and control id; events, when given, receive the browser's events.
    bool Create(HWND parent, const RECT& rect, UINT id, IBrowserEvents* events = nullptr);

    // Navigates through the control's dispatch member 104 (Navigate) with four empty optional arguments.
    HRESULT Navigate(const std::wstring& url);
    // Puts the control's dispatch property 551 (Silent): no script-error dialogs.
    HRESULT SetSilent(bool silent = true);
    // IWebBrowser2::Navigate2 with no flags, target, post data or headers.
    HRESULT Navigate2(const std::wstring& url);

    // The control's automation interface, or null.
    ComPtr<IWebBrowser2> Browser() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    void ReleaseSink();

    CBrowserEventSink* sink_ = nullptr;
};

// What the page windows do before they destroy their browser: stop it, quit it, release it and let
// COM unload what is no longer used.
void StopAndQuitBrowser(ComPtr<IWebBrowser2>& browser);
