#include "app/QvRideRuz.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <vector>

#include "app/AnimationMutex.h"
#include "app/CrashHandlers.h"
#include "install/IconAnimation.h"
#include "install/InstallCheck.h"
#include "install/PendingUpdate.h"
#include "ui/MainWnd.h"

namespace {

CQvRideRuz theApp;

constexpr DWORD kSleepRoleWaitMs = 600000; // "sleep": ten minutes before the ordinary start

std::vector<std::wstring> CommandLineArguments() {
    std::vector<std::wstring> arguments;
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!list) return arguments;
    for (int i = 0; i < count; ++i) arguments.emplace_back(list[i]);
    LocalFree(list);
    return arguments;
}

} // namespace

CQvRideRuz& TheApp() { return theApp; }

BOOL CQvRideRuz::InitInstance() {
    InstallCrashHandlers();
    ole_.Start();
    gdiplus_.Start();

    RunModeChoice choice = ParseRunMode(m_commandTail, CommandLineArguments());
    runModeWord_ = choice.word;
    if (choice.waitMinutes > 0) Sleep(static_cast<DWORD>(choice.waitMinutes) * 60000u);

    RunStartupChecks();
    return StartRole(ChooseRole(runModeWord_));
}

void CQvRideRuz::RunStartupChecks() {
    if (!SkipsInstallationCheck(runModeWord_) && InstallationCheck(*this) == 0) exit(0);
    if (!SkipsPendingUpdateCheck(runModeWord_) && PendingUpdateCheck() != 0) exit(0);
    if (AppliesUpdate(runModeWord_)) {
        ApplyUpdate();
        exit(0);
    }
}

BOOL CQvRideRuz::StartRole(Role role) {
    switch (role) {
    case Role::Animate:
        return StartAnimation();
    case Role::Hidden:
        return StartClient(kStartHidden, SW_HIDE);
    case Role::Sleep:
        Sleep(kSleepRoleWaitMs);
        return StartClient(kStartOrdinary, SW_SHOW);
    case Role::AfterUpdate:
        return StartClient(kStartAfterUpdate, SW_SHOW);
    case Role::Ordinary:
        break;
    }
    return StartClient(kStartOrdinary, SW_SHOW);
}

BOOL CQvRideRuz::StartAnimation() {
    // Only one animation at a time; a mutex that cannot be made counts as taken.
    if (!AcquireAnimationMutex()) ExitProcess(1);
    if (!StartIconAnimation()) return -1; // no icon: the loop ends at once without a main window
    m_pMainWnd = CreateMainWindow(kStartWindowless);
    // The loop must run until the animation posts its quit code, with or without a main-window
    // object: a window-less stand-in keeps it going.
    static CWnd windowlessMain;
    if (!m_pMainWnd) m_pMainWnd = &windowlessMain;
    return TRUE;
}

BOOL CQvRideRuz::StartClient(int startMode, int showCommand) {
    m_pMainWnd = CreateMainWindow(startMode);
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) {
        m_pMainWnd->ShowWindow(showCommand);
        m_pMainWnd->UpdateWindow();
    }
    return TRUE;
}

int CQvRideRuz::ExitInstance() {
    gdiplus_.Stop();
    ole_.Stop();
    return CWinApp::ExitInstance();
}
