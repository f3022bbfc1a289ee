#pragma once
// A window that hosts one Flash player control, with an event-sink policy for the player's events.
#include "framework/ComPtr.h"
#include "framework/Wnd.h"
#include "install/ShockwaveFlash.h"

// The player's events are not handled.
struct NullSink {};

template <typename Sink>
class FlashWnd : public CWnd {
protected:
    ComPtr<IShockwaveFlash> flash_;
    Sink sink_;
};
