#pragma once
// The Windows half of the page windows' rules: carrying out the keystroke decision, the exit
// question and opening an address in the user's own browser.
#include <windows.h>

#include <string>

#include "framework/OleControlHost.h"
#include "web/PageRules.h"

constexpr wchar_t kExitQuestion[] = L"确定要退出吗？";
constexpr wchar_t kExitCaption[] = L"退出提示";

// Asks kExitQuestion (question icon, OK and Cancel) over owner; true on OK.
bool AskExitQuestion(HWND owner);

// The pre-translation step of a page window (web pop-up, activation pop-up, chat window): applies
// the keystroke rule to a message before it is dispatched. TRUE means the message is used up.
// The exit question is asked over pageWindow and, on OK, the main window is sent WM_CLOSE; the
// browser is offered the other messages, and a message it uses is not dispatched again.
BOOL FilterPageKeystroke(PageWindow window, MSG* message, COleControlHost* browser, HWND pageWindow,
                         HWND mainWindow, bool (*askExit)(HWND) = AskExitQuestion);

// Opens an address with the shell's "open" verb, in a normal window: the user's default browser.
bool OpenWithShell(const std::wstring& url);
