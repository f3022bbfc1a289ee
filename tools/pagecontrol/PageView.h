#pragma once
// The control's child window: draws the laid-out page plainly with GDI, scrolls with the wheel,
// hit-tests clicks and carries the messages that worker threads and deferred actions post.
#include <windows.h>

#include <vector>

#include "framework/Handles.h"
#include "tools/pagecontrol/PageFetch.h"
#include "tools/pagecontrol/model/PageModel.h"

namespace pagecontrol {

class IPageViewEvents {
public:
    virtual void OnPageFetched(WPARAM tag, PageReply* reply) = 0;  // the receiver deletes reply
    virtual void OnTargetClicked(const pagemodel::Node* target) = 0;
    virtual void OnContextMenu(POINT screen, const pagemodel::Node* target) = 0;
    virtual void OnDeferred(WPARAM what) = 0;
    virtual void OnViewFocus() = 0;

protected:
    ~IPageViewEvents() = default;
};

constexpr UINT WM_PAGE_FETCHED = WM_APP + 1;
constexpr UINT WM_PAGE_DEFERRED = WM_APP + 2;

class CPageView {
public:
    explicit CPageView(IPageViewEvents* events) : events_(events) {}
    ~CPageView();
    CPageView(const CPageView&) = delete;
    CPageView& operator=(const CPageView&) = delete;

    bool Create(HWND parent, const RECT& rect);
    void Destroy();
    HWND Handle() const { return window_; }

    // Shows the page under root (null: a blank page); lays out again when the tree changed.
    void Show(const pagemodel::Node* root);
    void Relayout();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
    void Paint(HDC dc, const RECT& area);
    void ScrollBy(int pixels);
    const pagemodel::Box* BoxAt(LPARAM point) const;

    IPageViewEvents* events_;
    HWND window_ = nullptr;
    const pagemodel::Node* root_ = nullptr;
    std::vector<pagemodel::Box> boxes_;
    int contentHeight_ = 0;
    int scroll_ = 0;
};

// Called when the DLL unloads: the class's window procedure lives in the DLL.
void UnregisterPageViewClass();

}  // namespace pagecontrol
