#pragma once
// What a page window serves to its page through window.external. The page bridge (CJSDispatch)
// calls exactly one of these per page call; every default does nothing, so an owner overrides only
// what it serves. No Windows types: the command rules are tested without a browser.
#include <string>

class IJSDispatch {
public:
    virtual void OnShowBindBtn() {}
    virtual void OnApiSuccess() {}
    virtual void OnApiClose() {}
    virtual void OnOpenGameWindowNew(std::wstring first, std::wstring second, std::wstring third) {}
    virtual int OnPreloadClient(std::wstring parameter) { return 0; }
    virtual int OnInstallClient(std::wstring parameter) { return 0; }
    virtual void OnOpenGame(std::wstring parameter) {}
    virtual void OnAccountRegisterSuccess(std::wstring parameter) {}
    virtual void OnCloseBindPage(std::wstring parameter) {}
    virtual void OnAccountBindSuccess(std::wstring parameter) {}
    virtual void OnOpenBindPage(std::wstring parameter) {}
    virtual void OnLastClientVersion(std::wstring parameter) {}
    virtual void OnShowIM(std::wstring parameter) {}
    virtual void OnCloseWindow() {}
    virtual void OnDialogBoxTopInfo(std::wstring parameter) {}

protected:
    // Owners are windows; nobody deletes one through this interface.
    ~IJSDispatch() = default;
};
