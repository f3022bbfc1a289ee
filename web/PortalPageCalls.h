#pragma once
// What the portal page's window.external calls do: the portal pop-up's side of the page bridge.
// Each call reads or writes the main window's shared state and sends or posts the main window one
// of the client's messages. Calls that download or start programs or set up customer service are
// served only while the window shows a page of the platform's own hosts and only with web
// addresses; a refused call does what a call the window does not serve does, and is logged.
// Every call does nothing when there is no main window.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "web/IJSDispatch.h"

class CPortalPageCalls : public IJSDispatch {
public:
    // The platform's hosts: those of the deployment table and the KIV_PLATFORM_HOST host.
    CPortalPageCalls();

    void OnShowBindBtn() override;
    void OnApiSuccess() override;
    void OnOpenGameWindowNew(std::wstring first, std::wstring second, std::wstring third) override;
    // 2: the program is recorded as installed; 1: its file is there; 0: its download was asked for
    // (or the call was refused).
    int OnPreloadClient(std::wstring parameter) override;
    // 1: the program is there and is started; 2: its download was asked for; 0: refused.
    int OnInstallClient(std::wstring parameter) override;
    void OnOpenGame(std::wstring parameter) override;
    void OnAccountRegisterSuccess(std::wstring parameter) override;
    void OnLastClientVersion(std::wstring parameter) override;
    void OnShowIM(std::wstring parameter) override;

protected:
    ~CPortalPageCalls() = default;

    // The address of the page the window shows now; empty when there is none.
    virtual std::wstring CurrentAddress() const = 0;
    // Writes one line to the debugger's output.
    virtual void Log(const std::wstring& line);

private:
    // Whether a guarded call may run; logs the refusal when not.
    bool MayServe(const wchar_t* operation, const std::vector<std::wstring_view>& givenAddresses);

    std::vector<std::wstring> platformHosts_;
};
