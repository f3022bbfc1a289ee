#pragma once
// What a page (its document and its scripts) asks of the control that shows it.
#include <string>

namespace pagecontrol {

class IPageHost {
public:
    // location.href = url, location.assign/replace: a navigation that the host may cancel.
    virtual void NavigateFromPage(const std::wstring& url) = 0;
    // window.open(url) or a link with target="_blank".
    virtual void OpenNewWindow(const std::wstring& url) = 0;
    // window.close()
    virtual void CloseFromPage() = 0;
    virtual void Alert(const std::wstring& text) = 0;
    // The tree changed (innerText set): lay out and draw again.
    virtual void PageChanged() = 0;
    virtual void Reload() = 0;

protected:
    ~IPageHost() = default;
};

}  // namespace pagecontrol
