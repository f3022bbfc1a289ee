#include "install/IconAnimation.h"

#include <windows.h>
#include <shlwapi.h>

#include <string>

#include "install/DesktopIconSearch.h"
#include "install/IconAnimator.h"
#include "install/ShellPaths.h"

namespace {

constexpr int kMovieResourceId = 135;
constexpr wchar_t kMovieResourceType[] = L"SWF";

// The movie beside the program: its own path with the extension ".swf".
std::wstring MoviePath() {
    std::wstring path = ModulePath();
    wchar_t buffer[MAX_PATH] = {};
    if (path.size() >= MAX_PATH) return L"";
    path.copy(buffer, path.size());
    if (!PathRenameExtensionW(buffer, L".swf")) return L"";
    return buffer;
}

} // namespace

bool StartIconAnimation() {
    RECT icon;
    if (!FindDesktopIcon(kAnimatedIconLabel, icon)) return false;

    std::wstring movie = MoviePath();
    bool movieFile = !movie.empty() && PathFileExistsW(movie.c_str());
    DWORD exStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW | (movieFile ? 0 : WS_EX_TRANSPARENT);
    // Lives as long as the process: the window and the player are released by the process's end.
    auto* animator = new IconAnimator(kAnimatedIconLabel);
    HWND window = animator->Create(exStyle, icon);

    HRESULT loaded = movieFile ? animator->LoadMovieFile(movie)
                               : LoadMovieFromResource(GetModuleHandleW(nullptr), window, kMovieResourceId,
                                                       kMovieResourceType);
    if (FAILED(loaded)) {
        animator->DestroyWindow();
        PostQuitMessage(kQuitMovieFailed);
    } else {
        animator->ShowWindow(SW_SHOW);
    }
    return true;
}
