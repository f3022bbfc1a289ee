#pragma once
// The animation window over a desktop icon: a borderless layered tool window hosting the Flash
// player, kept on the icon's rectangle and just above the desktop in the window stack. The user can
// drag it, stop it from its menu, or double-click it to start the client.
#include <string>

#include "install/FlashWnd.h"
#include "install/IconAnimationRules.h"

constexpr UINT_PTR kAnimationTimerId = 9999;
constexpr UINT kAnimationTimerMs = 1000;

// Quit codes of the animation process.
constexpr int kQuitStoppedByUser = 0;
constexpr int kQuitIconGone = 1;
constexpr int kQuitMovieFailed = -1;

class IconAnimator : public FlashWnd<NullSink> {
public:
    explicit IconAnimator(std::wstring label) : label_(std::move(label)) {}

    // Creates the window at the icon's rectangle (screen coordinates) with the player in it, sets
    // the host's mouse input to this window and starts the timer. Null when the window cannot be
    // made; a window without a player when the player cannot be made.
    HWND Create(DWORD exStyle, const RECT& iconRect);

    // Gives the player in the window the movie file path.
    HRESULT LoadMovieFile(const std::wstring& path);

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    void OnTimer();
    void OnWindowPosChanging(WINDOWPOS* position);
    void ShowStopMenu();
    void StartClient();
    LRESULT ForwardToPlayer(UINT message, WPARAM wparam, LPARAM lparam);
    AboveDesktop WhatIsAboveDesktop(HWND& above) const;

    std::wstring label_;
    DoubleClickGate doubleClicks_;
};

// Loads the movie carried as resource (id, type) of module into the player hosted in controlOwner,
// through the player's stream load. The error of FindResourceW as an HRESULT when there is no such
// resource.
HRESULT LoadMovieFromResource(HMODULE module, HWND controlOwner, int id, const wchar_t* type);
