#include "game/VipmsgWnd.h"

std::unique_ptr<CVipmsgWnd> CVipmsgWnd::Create(HWND, const std::wstring&, int) { return nullptr; }

CVipmsgWnd::~CVipmsgWnd() = default;
