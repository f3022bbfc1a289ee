// A stand-in for the shell's desktop in the Wine prefix of the animation tests: a top-level
// "Progman" window titled "Program Manager", its "SHELLDLL_DefView" child and in that a
// "SysListView32" in icon view. Built as a 32-bit and a 64-bit program, so that a reader meets
// either layout of the list view's item record.
//
// The tests drive it with WM_COPYDATA (dwData kCommandTag, lpData a UTF-16 command without
// terminator) sent to the "Progman" window; the answer is the message's result:
//   add X Y LABEL       adds an item at (X, Y) in the list view; index + 1, or 0
//   rename I LABEL      1 when the item exists
//   move I X Y          1 when the item exists
//   delete I            1 when the item exists
//   view X Y            moves the view (and with it the list view) to (X, Y) inside the desktop
//   hang MS             answers 1, then stops answering messages for MS milliseconds
//   iconpos I           the item's icon rectangle on the screen: MAKELONG(left, top), or -1
//   iconsize I          MAKELONG(width, height) of that rectangle, or -1
//   pid                 the process id
// Command line: "workerw" puts the view into a top-level "WorkerW" window (as with a slide-show
// wallpaper) and leaves "Progman" empty; every argument "X,Y,LABEL" adds an item at the start.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

constexpr ULONG_PTR kCommandTag = 0x4B495644; // "KIVD"
constexpr UINT kHangMessage = WM_APP + 1;
constexpr int kIconSize = 48;

HWND desktopWindow = nullptr; // "Progman"
HWND holderWindow = nullptr;  // the window holding the view: "Progman" or "WorkerW"
HWND viewWindow = nullptr;    // "SHELLDLL_DefView"
HWND listView = nullptr;      // "SysListView32"

LRESULT AddItem(int x, int y, const std::wstring& label) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = static_cast<int>(SendMessageW(listView, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<wchar_t*>(label.c_str());
    item.iImage = 0;
    int index = static_cast<int>(SendMessageW(listView, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (index < 0) return 0;
    SendMessageW(listView, LVM_SETITEMPOSITION, index, MAKELPARAM(x, y));
    return index + 1;
}

bool ItemExists(int index) {
    return index >= 0 && index < static_cast<int>(SendMessageW(listView, LVM_GETITEMCOUNT, 0, 0));
}

bool IconScreenRect(int index, RECT& rect) {
    if (!ItemExists(index)) return false;
    rect = {};
    rect.left = LVIR_ICON;
    if (!SendMessageW(listView, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect))) return false;
    MapWindowPoints(listView, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return true;
}

// The rest of the text after the first `skip` blank-separated words.
std::wstring RestAfterWords(const std::wstring& text, int skip) {
    size_t at = 0;
    for (int i = 0; i < skip; ++i) {
        at = text.find(L' ', at);
        if (at == std::wstring::npos) return L"";
        ++at;
    }
    return text.substr(at);
}

LRESULT RunCommand(const std::wstring& command) {
    wchar_t verb[16] = {};
    int a = 0, b = 0, c = 0;
    if (swscanf(command.c_str(), L"%15ls", verb) != 1) return 0;
    std::wstring name = verb;
    if (name == L"add" && swscanf(command.c_str(), L"%*ls %d %d", &a, &b) == 2) {
        return AddItem(a, b, RestAfterWords(command, 3));
    }
    if (name == L"rename" && swscanf(command.c_str(), L"%*ls %d", &a) == 1 && ItemExists(a)) {
        std::wstring label = RestAfterWords(command, 2);
        LVITEMW item = {};
        item.pszText = const_cast<wchar_t*>(label.c_str());
        return SendMessageW(listView, LVM_SETITEMTEXTW, a, reinterpret_cast<LPARAM>(&item)) ? 1 : 0;
    }
    if (name == L"move" && swscanf(command.c_str(), L"%*ls %d %d %d", &a, &b, &c) == 3 && ItemExists(a)) {
        SendMessageW(listView, LVM_SETITEMPOSITION, a, MAKELPARAM(b, c));
        return 1;
    }
    if (name == L"delete" && swscanf(command.c_str(), L"%*ls %d", &a) == 1 && ItemExists(a)) {
        return SendMessageW(listView, LVM_DELETEITEM, a, 0) ? 1 : 0;
    }
    if (name == L"view" && swscanf(command.c_str(), L"%*ls %d %d", &a, &b) == 2) {
        RECT holder;
        GetClientRect(holderWindow, &holder);
        SetWindowPos(viewWindow, nullptr, a, b, holder.right - a, holder.bottom - b, SWP_NOZORDER | SWP_NOACTIVATE);
        return 1;
    }
    if (name == L"hang" && swscanf(command.c_str(), L"%*ls %d", &a) == 1) {
        PostMessageW(desktopWindow, kHangMessage, static_cast<WPARAM>(a), 0);
        return 1;
    }
    RECT rect;
    if (name == L"iconpos" && swscanf(command.c_str(), L"%*ls %d", &a) == 1) {
        return IconScreenRect(a, rect) ? MAKELONG(rect.left, rect.top) : -1;
    }
    if (name == L"iconsize" && swscanf(command.c_str(), L"%*ls %d", &a) == 1) {
        return IconScreenRect(a, rect) ? MAKELONG(rect.right - rect.left, rect.bottom - rect.top) : -1;
    }
    if (name == L"pid") return static_cast<LRESULT>(GetCurrentProcessId());
    return 0;
}

LRESULT CALLBACK DesktopProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_COPYDATA: {
        auto data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        if (!data || data->dwData != kCommandTag || !data->lpData) return 0;
        std::wstring command(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
        return RunCommand(command);
    }
    case kHangMessage:
        Sleep(static_cast<DWORD>(wparam));
        return 0;
    case WM_SIZE:
        if (viewWindow && window == holderWindow) {
            SetWindowPos(viewWindow, nullptr, 0, 0, LOWORD(lparam), HIWORD(lparam), SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow(desktopWindow);
        return 0;
    case WM_DESTROY:
        if (window == desktopWindow) PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_SIZE && listView) {
        SetWindowPos(listView, nullptr, 0, 0, LOWORD(lparam), HIWORD(lparam), SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// The icon of every item: a blue tile with a lighter frame, easy to see under the animation.
HIMAGELIST MakeIcons() {
    HIMAGELIST images = ImageList_Create(kIconSize, kIconSize, ILC_COLOR24 | ILC_MASK, 1, 1);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kIconSize, kIconSize);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all = {0, 0, kIconSize, kIconSize};
    HBRUSH frame = CreateSolidBrush(RGB(150, 190, 255));
    HBRUSH fill = CreateSolidBrush(RGB(30, 70, 160));
    FillRect(memory, &all, frame);
    RECT inner = {4, 4, kIconSize - 4, kIconSize - 4};
    FillRect(memory, &inner, fill);
    SelectObject(memory, old);
    ImageList_AddMasked(images, bitmap, RGB(255, 0, 255));
    DeleteObject(frame);
    DeleteObject(fill);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return images;
}

bool RegisterClass(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    int argumentCount = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &argumentCount);
    bool workerW = false;
    for (int i = 1; arguments && i < argumentCount; ++i) workerW |= std::wstring(arguments[i]) == L"workerw";

    HBRUSH teal = CreateSolidBrush(RGB(0, 110, 120));
    if (!RegisterClass(L"Progman", DesktopProc, teal) || !RegisterClass(L"WorkerW", DesktopProc, teal) ||
        !RegisterClass(L"SHELLDLL_DefView", ViewProc, teal)) {
        return 2;
    }
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    desktopWindow = CreateWindowExW(WS_EX_TOOLWINDOW, L"Progman", L"Program Manager", WS_POPUP | WS_VISIBLE, 0, 0,
                                    width, height, nullptr, nullptr, instance, nullptr);
    if (!desktopWindow) return 3;
    holderWindow = desktopWindow;
    if (workerW) {
        holderWindow = CreateWindowExW(WS_EX_TOOLWINDOW, L"WorkerW", L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                       nullptr, nullptr, instance, nullptr);
        if (!holderWindow) return 3;
    }
    viewWindow = CreateWindowExW(0, L"SHELLDLL_DefView", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                                 height, holderWindow, nullptr, instance, nullptr);
    listView = CreateWindowExW(0, WC_LISTVIEWW, L"FolderView",
                               WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SHAREIMAGELISTS | LVS_NOSCROLL, 0, 0, width,
                               height, viewWindow, nullptr, instance, nullptr);
    if (!viewWindow || !listView) return 4;
    SendMessageW(listView, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(MakeIcons()));
    ListView_SetBkColor(listView, RGB(0, 110, 120));
    ListView_SetTextBkColor(listView, CLR_NONE);
    ListView_SetTextColor(listView, RGB(255, 255, 255));

    for (int i = 1; arguments && i < argumentCount; ++i) {
        int x = 0, y = 0, consumed = 0;
        if (swscanf(arguments[i], L"%d,%d,%n", &x, &y, &consumed) >= 2 && consumed > 0) {
            AddItem(x, y, arguments[i] + consumed);
        }
    }
    if (arguments) LocalFree(arguments);

    // The desktop lies under every other window, the layer holding the view at the very bottom.
    SetWindowPos(desktopWindow, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (holderWindow != desktopWindow) {
        SetWindowPos(holderWindow, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
