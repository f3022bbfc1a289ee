// The real client in the "-animate" role over the stand-in desktop of either bitness, with the
// stand-in player: where its window sits, how it follows the icon, and how the process ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/animate/StandInDesktopDriver.h"
#include "tests/win/TestSupport.h"

namespace {

// GetExitCodeProcess reports an exit code of -1 as 0xFFFFFFFF, so the value is kept as that DWORD
// for the comparisons.
constexpr DWORD kQuitMovieFailed = static_cast<DWORD>(-1);

std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// A failed GetWindowRect leaves the rectangle all zero, and the comparisons then fail instead of
// reading stale values.
RECT WindowRect(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// The movie the test carries as resource 135 "SWF".
std::string TestMovie() {
    // The resource is looked up in this test executable itself, through the null module; a missing
    // resource gives an empty text, which SetUp rejects.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(135), L"SWF");
    if (!found) return {};
    // Resource data carries no terminator, so the length comes from SizeofResource.
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    return bytes ? std::string(bytes, SizeofResource(nullptr, found)) : std::string();
}

// A process started in a job of its own, so that the programs it starts can be counted and ended.
class JobProcess {
public:
    // The job is created first and set to kill on close, so every process in it ends when the last
    // job handle closes, even if the test stops part way.
    JobProcess(const std::wstring& program, const std::wstring& arguments) : job_(CreateJobObjectW(nullptr, nullptr)) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job_.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));
        // CreateProcessW may write into its command-line buffer, which is why it gets data() of a
        // local string.
        std::wstring commandLine = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW startup = {sizeof(startup)};
        PROCESS_INFORMATION info = {};
        // The process starts suspended so that it joins the job before it runs or starts any
        // child; on failure process_ stays empty and Process() returns null.
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                            nullptr, &startup, &info)) {
            return;
        }
        process_.Reset(info.hProcess);
        // inJob_ records whether the assignment succeeded, because job accounting only counts a
        // process that joined.
        inJob_ = AssignProcessToJobObject(job_.Get(), info.hProcess) != FALSE;
        ResumeThread(info.hThread);
        CloseHandle(info.hThread);
    }
    ~JobProcess() {
        // Terminating the job ends the client and every program it started, whether or not the
        // test reached its end.
        if (job_) TerminateJobObject(job_.Get(), 0);
    }

    HANDLE Process() const { return process_.Get(); }
    DWORD Id() const { return process_ ? GetProcessId(process_.Get()) : 0; }
    bool InJob() const { return inJob_; }
    // Processes that ever belonged to the job, or -1 when the system cannot tell.
    int ProcessesStarted() const {
        // Reads TotalProcesses from the job's basic accounting; a failed query gives -1, which the
        // burst test treats as having no accounting.
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
        if (!QueryInformationJobObject(job_.Get(), JobObjectBasicAccountingInformation, &accounting, sizeof(accounting),
                                       nullptr)) {
            return -1;
        }
        return static_cast<int>(accounting.TotalProcesses);
    }

private:
    ScopedHandle job_;
    ScopedHandle process_;
    bool inJob_ = false;
};

class AnimationProcess : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!StandInDesktopDriver::Available(GetParam())) GTEST_SKIP() << "no " << GetParam() << "-bit stand-in desktop";
        client = scratch.Path() + L"demo_1.exe";
        ASSERT_TRUE(CopyFileW((TestBinFolder() + L"morvane.exe").c_str(), client.c_str(), FALSE));
        // Runs as installed: the marker beside it lets start-up go on to the roles.
        ASSERT_TRUE(WriteTextFile(scratch.Path() + L"static.ini", "[mrvn]\r\ninner=1\r\n"));
        std::string movie = TestMovie();
        ASSERT_FALSE(movie.empty());
        ASSERT_TRUE(WriteTextFile(scratch.Path() + L"demo_1.swf", movie));
        logPath = scratch.Path() + L"player.log";
        // The started client inherits this process's environment, so the log variable must be set
        // before StartAnimation.
        SetEnvironmentVariableW(L"MOVIECONTROL_LOG", logPath.c_str());

        desktop = std::make_unique<StandInDesktopDriver>(GetParam());
        ASSERT_TRUE(desktop->Running());
        // Icons with other labels, one of them differing only in case, come first, so only an
        // exact match lands on index 2.
        desktop->Add(20, 20, L"Recycle Bin");
        desktop->Add(20, 120, L"morvane");
        icon = desktop->Add(300, 220, L"Morvane");
        ASSERT_EQ(icon, 2);
    }
    void TearDown() override {
        // Both variables live in this process's environment, so they are cleared for the next
        // test.
        SetEnvironmentVariableW(L"MOVIECONTROL_LOG", nullptr);
        SetEnvironmentVariableW(L"MOVIECONTROL_REFUSE", nullptr);
    }

    std::unique_ptr<JobProcess> StartAnimation() {
        auto process = std::make_unique<JobProcess>(client, L"-animate");
        // A null result means CreateProcessW failed; the job object is then destroyed together
        // with the JobProcess.
        return process->Process() ? std::move(process) : nullptr;
    }

    // The animation window of a running animation, once it is there.
    HWND WaitForWindow(const JobProcess& process) {
        HWND window = nullptr;
        // The wait also stops early when the process has ended, so a client that quits at once
        // fails in well under 15 seconds.
        PumpUntil([&] { return (window = FindAnimationWindow(process.Id())) != nullptr ||
                               WaitForSingleObject(process.Process(), 0) == WAIT_OBJECT_0; },
                  15000);
        // The window is made first and shown right after: give the other process the moment between.
        if (window) PumpUntil([&] { return IsWindowVisible(window) != FALSE; }, 3000);
        return window;
    }

    // The process's exit code once it has ended within timeoutMs; STILL_ACTIVE otherwise.
    static DWORD ExitCodeWithin(const JobProcess& process, DWORD timeoutMs) {
        // A zero timeout only polls: a process that is still running gives STILL_ACTIVE at once.
        if (WaitForSingleObject(process.Process(), timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process.Process(), &code);
        return code;
    }

    bool OnIconWithin(HWND window, DWORD timeoutMs) {
        // The icon's rectangle is read again on each poll, so an icon that has moved is followed
        // until the window matches it exactly.
        return PumpUntil([&] { return Same(WindowRect(window), desktop->IconRect(icon)); }, timeoutMs);
    }

    std::string Log() const { return ReadWholeFile(logPath); }

    ScratchFolder scratch;
    std::wstring client;
    std::wstring logPath;
    std::unique_ptr<StandInDesktopDriver> desktop;
    int icon = -1;
};

TEST_P(AnimationProcess, SitsOnTheIconFollowsItAndEndsWhenItIsRenamed) {
    auto process = StartAnimation();
    ASSERT_TRUE(process);
    HWND window = WaitForWindow(*process);
    // The exit code shows why no window came, for example the -1 of a failed movie.
    ASSERT_TRUE(window) << "no animation window; exit code " << ExitCodeWithin(*process, 0);
    EXPECT_TRUE(Same(WindowRect(window), desktop->IconRect(icon)))
        << Text(WindowRect(window)) << " instead of " << Text(desktop->IconRect(icon));
    EXPECT_TRUE(IsWindowVisible(window));
    // Of the three styles, layered and tool-window must be set and transparent must not be.
    EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT),
              WS_EX_LAYERED | WS_EX_TOOLWINDOW) << "a movie file lies beside the program";

    // The player got the movie file and draws into the layered window.
    EXPECT_TRUE(PumpUntil([&] { return Log().find("draw 48x48 alpha\n") != std::string::npos; }, 5000)) << Log();
    std::string log = Log();
    EXPECT_NE(log.find("wmode Transparent\n"), std::string::npos) << log;
    EXPECT_NE(log.find("demo_1.swf ok\n"), std::string::npos) << log;

    // Just above the desktop: below an ordinary window, directly above "Progman".
    EXPECT_TRUE(PumpUntil([&] { return GetWindow(window, GW_HWNDNEXT) == desktop->Desktop(); }, 3000));

    ASSERT_TRUE(desktop->Move(icon, 640, 480));
    EXPECT_TRUE(OnIconWithin(window, 2500)) << Text(WindowRect(window)) << " instead of " << Text(desktop->IconRect(icon));

    // Dragged away by the user: put back over the icon.
    SetWindowPos(window, nullptr, 900, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(OnIconWithin(window, 2500)) << Text(WindowRect(window));
    EXPECT_EQ(GetWindow(window, GW_HWNDNEXT), desktop->Desktop());

    // A change of case alone counts as a rename: once its exact label is gone, the client ends
    // with exit code 1.
    ASSERT_TRUE(desktop->Rename(icon, L"MORVANE"));
    EXPECT_EQ(ExitCodeWithin(*process, 3000), 1u);
}

TEST_P(AnimationProcess, EndsWithOneWhenTheIconIsDeleted) {
    auto process = StartAnimation();
    ASSERT_TRUE(process && WaitForWindow(*process));
    ASSERT_TRUE(desktop->Delete(icon));
    // Three seconds bounds how long the client may take to notice the deletion.
    EXPECT_EQ(ExitCodeWithin(*process, 3000), 1u);
}

TEST_P(AnimationProcess, StoppedFromItsMenuEndsWithZero) {
    auto process = StartAnimation();
    ASSERT_TRUE(process);
    HWND window = WaitForWindow(*process);
    ASSERT_TRUE(window);
    // A posted right-button release at client point (10,10) opens the animation's menu.
    PostMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    HWND menu = nullptr;
    // Waits until the menu window exists and is visible before any keys are posted to it.
    ASSERT_TRUE(PumpUntil([&] { return (menu = FindWindowW(L"#32768", nullptr)) != nullptr && IsWindowVisible(menu); }, 5000));
    // Down and then Enter pick the first menu item, which must end the process with exit code 0
    // and destroy its window.
    PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(ExitCodeWithin(*process, 5000), 0u);
    EXPECT_FALSE(IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(Shells, AnimationProcess, testing::Values(32, 64),
                         [](const testing::TestParamInfo<int>& info) { return "Bits" + std::to_string(info.param); });

// The rest does not depend on the shell's bitness.
class AnimationProcess32 : public AnimationProcess {};

TEST_P(AnimationProcess32, WithoutAPlayerOrAMovieTheRunEndsWithMinusOne) {
    const struct {
        const char* name;
        bool refusePlayer;
        bool movieFile;
    } cases[] = {
        {"no player", true, true},
        {"no movie: the client carries none", false, false},
    };
    // Both cases share one scratch folder, so their order matters: the second one removes the
    // movie file, and when refusePlayer is false the variable is cleared by passing null.
    for (const auto& c : cases) {
        SetEnvironmentVariableW(L"MOVIECONTROL_REFUSE", c.refusePlayer ? L"1" : nullptr);
        if (!c.movieFile) DeleteFileW((scratch.Path() + L"demo_1.swf").c_str());
        auto process = StartAnimation();
        ASSERT_TRUE(process);
        // Each run must end on its own within 15 seconds.
        EXPECT_EQ(ExitCodeWithin(*process, 15000), kQuitMovieFailed) << c.name;
    }
}

TEST_P(AnimationProcess32, WithoutTheIconTheRunEndsWithZero) {
    // Renaming to "Morvane.lnk" leaves no item labelled exactly "Morvane", so the client finds no
    // icon and ends with 0.
    ASSERT_TRUE(desktop->Rename(icon, L"Morvane.lnk"));
    auto process = StartAnimation();
    ASSERT_TRUE(process);
    EXPECT_EQ(ExitCodeWithin(*process, 15000), 0u);
}

TEST_P(AnimationProcess32, ASecondAnimationEndsWithOneAndTheFirstGoesOn) {
    auto first = StartAnimation();
    ASSERT_TRUE(first);
    HWND window = WaitForWindow(*first);
    ASSERT_TRUE(window);
    // It is started while the first animation shows its window, so the two runs overlap.
    auto second = StartAnimation();
    ASSERT_TRUE(second);
    EXPECT_EQ(ExitCodeWithin(*second, 15000), 1u);
    EXPECT_EQ(ExitCodeWithin(*first, 1500), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(IsWindow(window));
}

TEST_P(AnimationProcess32, ADoubleClickBurstStartsTheClientOnce) {
    auto process = StartAnimation();
    ASSERT_TRUE(process);
    HWND window = WaitForWindow(*process);
    ASSERT_TRUE(window);
    // Without job accounting the count cannot be relied on; at this point only the client itself,
    // 1 process, belongs to the job.
    if (!process->InJob() || process->ProcessesStarted() < 1) GTEST_SKIP() << "no job accounting here";
    ASSERT_EQ(process->ProcessesStarted(), 1);

    // Three double-clicks 300 ms apart form one burst of about 900 ms, which must start exactly
    // one new program and bring the total to 2.
    for (int i = 0; i < 3; ++i) {
        PostMessageW(window, WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
        Pump(300);
    }
    EXPECT_TRUE(PumpUntil([&] { return process->ProcessesStarted() >= 2; }, 5000));
    // The extra second gives a late second start time to show up in the count.
    Pump(1000);
    EXPECT_EQ(process->ProcessesStarted(), 2) << "one client for one burst";

    // A double-click after the burst starts another.
    Pump(2200);
    // With more than 2.2 seconds of quiet since the burst, this double-click counts as new and
    // must raise the total to 3.
    PostMessageW(window, WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(PumpUntil([&] { return process->ProcessesStarted() >= 3; }, 5000));
    EXPECT_EQ(ExitCodeWithin(*process, 0), static_cast<DWORD>(STILL_ACTIVE)) << "the animation goes on";
}

// Instantiated for 32 bits only; the test names still end in Bits32.
INSTANTIATE_TEST_SUITE_P(Shell, AnimationProcess32, testing::Values(32),
                         [](const testing::TestParamInfo<int>& info) { return "Bits" + std::to_string(info.param); });

} // namespace
