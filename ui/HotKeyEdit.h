#pragma once
// The boss-key window's entry control: the system's hot-key control as it is.
#include "framework/HotKeyCtrl.h"

class CHotKeyEdit : public CHotKeyCtrl {
protected:
    // Creation and everything else is the control's own handling.
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        return Default(message, wparam, lparam);
    }
};
