#pragma once
// A child window that contains one ActiveX control: the small OLE container that stands in for the
// control containment of the big frameworks. It gives the control a client site, an in-place site and
// a frame, activates it in place over the whole window, keeps it sized with the window, connects
// event sinks to its connection points and closes it when the window goes.
#include <windows.h>
#include <ocidl.h>
#include <oleidl.h>

#include <vector>

#include "framework/ComPtr.h"
#include "framework/Wnd.h"

class COleControlHost : public CWnd {
public:
    COleControlHost() = default;
    ~COleControlHost() override;

    // Creates the host window as a child of parent with the given rectangle and control id, then the
    // control inside it, in-place active. False, with nothing left behind, when either fails.
    bool CreateControl(REFCLSID clsid, HWND parent, const RECT& rect, UINT id,
                       DWORD style = WS_CHILD | WS_VISIBLE);

    // The control's IUnknown (no reference added), or null when there is no control.
    IUnknown* GetControlUnknown() const { return control_.Get(); }

    // Connects sink to the control's connection point for the events interface eventsIid; the
    // connection ends when the control is closed.
    bool ConnectEvents(REFIID eventsIid, IUnknown* sink);

    BOOL MoveWindow(const RECT& rect, BOOL repaint = TRUE);

    // Offers a keystroke to the control's in-place active object: S_OK means the control used it.
    HRESULT TranslateAccelerator(MSG* message);

    // True between the control's in-place activation and deactivation.
    bool IsInPlaceActive() const;

    // Disconnects the events and closes and releases the control; the window stays. Also done when
    // the window is destroyed.
    void DestroyControl();

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    class CSite;
    friend class CSite;

    void FitControl();

    CSite* site_ = nullptr; // one reference, ours
    ComPtr<IUnknown> control_;
    struct Connection {
        ComPtr<IConnectionPoint> point;
        DWORD cookie = 0;
    };
    std::vector<Connection> connections_;
};
