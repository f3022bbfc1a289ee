/*
 * Keeps the process's single game window in a file-level pointer. It opens the window through a
 * replaceable factory and closes it again, keeping the main window state's gameWindow handle in
 * step.
 */
#include "game/GameLauncher.h"

#include <memory>

#include "game/CacheCleaner.h"
#include "game/ViduzGame.h"
#include "ui/MainWindowState.h"

namespace {

// The one game window, while the game is open.
std::unique_ptr<CViduzGame> game;

std::unique_ptr<CViduzGame> MakeGameWindow(IMainWindow& main) { return std::make_unique<CViduzGame>(main); }

GameWindowFactory factory = MakeGameWindow;

} // namespace

void SetGameWindowFactory(GameWindowFactory make) { factory = make ? make : MakeGameWindow; }

bool OpenGameWindow(IMainWindow& main) {
    MainWindowState& state = main.State();
    if (game && game->m_hWnd) return true;
    // An object whose window has already gone is thrown away so that a new one is made.
    game.reset();
    std::unique_ptr<CViduzGame> made = factory(main);
    // After a failed Create, game stays empty and state.gameWindow keeps whatever value it had.
    if (!made || !made->Create()) return false;
    game = std::move(made);
    state.gameWindow = game->m_hWnd;
    if (state.maximized == 1) game->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    game->ShowWindow(SW_SHOW);
    return true;
}

void CloseGameWindow(IMainWindow& main) {
    if (game) {
        if (game->m_hWnd) game->SendMessage(WM_CLOSE);
        game.reset();
    }
    main.State().gameWindow = nullptr;
}

void ClearCacheFromMenu(HWND) { StartCacheClearing(); }
