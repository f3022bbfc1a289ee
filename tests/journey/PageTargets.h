#pragma once
// Where the stand-in page control of another process shows a link or button of a page: the page
// is laid out here as the control lays it out, with the same fonts and the view's width.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

// The view window of the stand-in page control inside a window of another process, or null.
HWND FindPageView(HWND window);

// Texts the page's own scripts put into elements (by id) before the user looks at it.
using ScriptedTexts = std::vector<std::pair<std::wstring, std::wstring>>;

// The screen point in the middle of the first clickable box whose text starts with label, when the
// view shows html (UTF-8) from its top; false when there is no such box.
bool PagePointOf(HWND view, const std::string& html, const ScriptedTexts& scripted, const std::wstring& label,
                 POINT& screen);
