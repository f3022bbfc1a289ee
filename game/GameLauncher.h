#pragma once
// What the main window asks of the game side: open and close the game window, clear the cache from
// the tray menu.
#include <windows.h>

#include <memory>

class IMainWindow;
class CViduzGame;

// Makes the game window for the main state's gameUrl and serverName, maximized when the state says
// so, and shows it; its handle goes into the state's gameWindow. False (nothing kept) when it cannot
// be made. With a game window open it only answers true.
bool OpenGameWindow(IMainWindow& main);
// Closes the game window the way its own leave button does and forgets it. Harmless without one.
void CloseGameWindow(IMainWindow& main);
// The tray's "清除缓存": clears the browser cache on a worker of its own; one clearing at a time.
void ClearCacheFromMenu(HWND mainWindow);

// How OpenGameWindow makes its window object; null restores the real one. For tests.
using GameWindowFactory = std::unique_ptr<CViduzGame> (*)(IMainWindow& main);
void SetGameWindowFactory(GameWindowFactory make);
