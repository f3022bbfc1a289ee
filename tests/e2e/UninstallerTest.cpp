// The real uninstaller under Wine, on an installation laid out by hand: it must remove exactly what
// the list records inside the installation's places, end the running client, and remove itself.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <functional>

#include "install/LinkPaths.h"
#include "install/PathText.h"
#include "install/ShellPaths.h"
#include "install/Shortcuts.h"
#include "install/UninstallList.h"
#include "tests/win/TestSupport.h"

namespace {

// SetUp creates this key under HKEY_CURRENT_USER and records it in the list as a registry key; a
// full uninstall removes it, and TearDown deletes it in any case so a failed run leaves nothing
// behind.
const std::wstring kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\mrvnscmdone";

// Polls done every 100 ms until it returns true or about milliseconds have passed, then asks once
// more so a condition met during the last sleep still counts; 15000 gives up to 150 polls plus
// that final one.
bool WaitUntil(const std::function<bool()>& done, DWORD milliseconds) {
    for (DWORD waited = 0; waited < milliseconds; waited += 100) {
        if (done()) return true;
        Sleep(100);
    }
    return done();
}

// Opens for reading only to learn whether the key is there; a key that exists but cannot be opened
// also reports false.
bool KeyExists(const std::wstring& path) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// The Linux name of an existing file or folder.
std::string UnixPath(const std::wstring& path) {
    using ToUnix = char*(CDECL*)(LPCWSTR);
    // Looked up at run time from kernel32, so outside Wine toUnix is null and the function returns
    // an empty string; the name it returns is released with HeapFree on the process heap.
    auto toUnix = reinterpret_cast<ToUnix>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    char* name = toUnix ? toUnix(path.c_str()) : nullptr;
    if (!name) return {};
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// A symbolic link made from the Linux side, as Wine has no way to make one from a program: "ln"
// runs in the link's folder and names the link by its bare name.
bool MakeUnixSymlink(const std::wstring& target, const std::wstring& link) {
    // An empty Unix target (not under Wine, or no such target) or an empty leaf ends with false
    // before any process starts.
    std::string unixTarget = UnixPath(target);
    std::wstring folder = FolderOfPath(link);
    std::wstring leaf = link.substr(folder.size());
    if (unixTarget.empty() || leaf.empty()) return false;
    // Both paths are quoted so spaces in folder names survive; the leaf is narrowed one character
    // at a time, so only ASCII names come through intact.
    std::string arguments = "/bin/ln -s \"" + unixTarget + "\" \"" + std::string(leaf.begin(), leaf.end()) + "\"";
    STARTUPINFOA startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    std::string currentFolder(folder.begin(), folder.end());
    // Z:\bin\ln reaches /bin/ln through Wine's Z: drive; the link's folder as current folder makes
    // the bare leaf land beside its siblings.
    if (!CreateProcessA("Z:\\bin\\ln", arguments.data(), nullptr, nullptr, FALSE, 0, nullptr, currentFolder.c_str(),
                        &startup, &info)) {
        ADD_FAILURE() << "cannot start ln: " << GetLastError();
        return false;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    // A Linux process's handle cannot be waited for: wait for the link's own entry instead.
    bool made = WaitUntil([&] {
        WIN32_FIND_DATAW entry;
        return static_cast<bool>(ScopedFind(FindFirstFileW(link.c_str(), &entry)));
    }, 10000);
    if (!made) ADD_FAILURE() << "ln made nothing: " << arguments;
    return made;
}

class UninstallerTest : public testing::Test {
protected:
    void SetUp() override {
        // COM is started before MakeInstallation makes the shell links and stopped last in
        // TearDown.
        CoInitialize(nullptr);
        MakeInstallation(scratch.Path());
    }
    void TearDown() override {
        // TearDown clears what lies outside the scratch folders and would otherwise leak into the
        // next test: the key, the whole program group parent in the start menu and the common
        // desktop link.
        RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallKey.c_str());
        RemoveTree(ProgramGroupParent(SpecialFolderPath(CSIDL_STARTMENU)));
        DeleteFileW((SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Morvane.lnk").c_str());
        CoUninitialize();
    }

    // The installation's own folders, ...\ruvexal\mrvnscmdone\ below base, laid out as an install
    // does it, with the list of what it made (not yet written).
    void MakeInstallation(const std::wstring& base) {
        // Reset so a test that calls this again for a new base starts with no records from the
        // earlier installation; install, installed and uninstaller then point at the new one.
        list = CUninstallList();
        install = base + L"ruvexal\\mrvnscmdone\\";
        ASSERT_TRUE(CreateFolderPath(install + L"unist"));
        installed = install + L"mrvnscmdone.exe";
        uninstaller = install + L"unists.exe";
        // The installed program is a copy of sleeper_helper.exe under the client's name, so the
        // uninstaller finds a running process at that path.
        ASSERT_TRUE(CopyFileW((TestBinFolder() + L"sleeper_helper.exe").c_str(), installed.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((TestBinFolder() + L"unists.exe").c_str(), uninstaller.c_str(), FALSE));
        // The same marker the client needs to count as installed.
        ASSERT_TRUE(WriteTextFile(install + L"static.ini", "[mrvn]\r\ninner=1\r\n"));

        // Records follow the order things are made; the list is only written when a test calls
        // list.Write(install), after any records of its own.
        list.Append(installed, kUnistFile);
        MakeTaskbarOrQuickLaunchLinkFor(list, install, true);
        MakeProgramGroupLink(list, installed, kLinkName, true);
        MakeProgramGroupLink(list, uninstaller, kUninstallerLinkName, false);
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr), ERROR_SUCCESS);
        RegCloseKey(key);
        // Recorded only once RegCreateKeyExW has made the key.
        list.Append(kUninstallKeyName, kUnistRegistryKey);
        list.Append(install + L"static.ini", kUnistFile);
        // The unist folder itself, which holds Unist.xml, is recorded as a folder so that it goes
        // too.
        list.Append(install + L"unist", kUnistFolder);
        list.Append(L"Morvane", kUnistDisplayName);
    }

    // Everything the installation made is gone, the uninstaller and its folders included.
    void ExpectInstallationRemoved(const std::wstring& base) {
        // Only file records are checked one by one; the links, key and folders are checked by
        // their paths below.
        for (const __UNISTINFO& record : list.Records()) {
            if (record.Type == kUnistFile) EXPECT_FALSE(PathExists(record.Name)) << record.Name;
        }
        EXPECT_FALSE(PathExists(install + L"Morvane.lnk"));
        // The whole program group parent must go, since this installation made the only links in
        // it.
        EXPECT_FALSE(PathExists(ProgramGroupParent(SpecialFolderPath(CSIDL_STARTMENU))));
        EXPECT_FALSE(KeyExists(kUninstallKey));
        // The uninstaller cannot delete its own running file, so base\ruvexal disappears only
        // after it exits; up to 15 s are allowed.
        EXPECT_TRUE(WaitUntil([&] { return !PathExists(base + L"ruvexal"); }, 15000)) << "the uninstaller removed itself";
    }

    ScratchFolder scratch;
    CUninstallList list;
    std::wstring install, installed, uninstaller;
};

TEST_F(UninstallerTest, RemovesEverythingRecordedAndThenItself) {
    // The list must be on disk before the uninstaller starts, as it reads the list at start-up.
    ASSERT_TRUE(list.Write(install));
    // Started with "60" and waited for until the process list shows it, so the uninstaller really
    // meets a running client.
    ScopedHandle client = StartProcess(installed, L"60");
    ASSERT_TRUE(client);
    ASSERT_TRUE(WaitUntilProcessListed(installed));

    // /s skips the question that a plain start asks.
    ProcessResult run = RunProcess(uninstaller, L"/s", 30000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(WaitForSingleObject(client.Get(), 5000), WAIT_OBJECT_0) << "the running client was ended";

    ExpectInstallationRemoved(scratch.Path());
}

TEST_F(UninstallerTest, AHostileListCannotReachOtherFiles) {
    ScratchFolder elsewhere;
    std::wstring victim = elsewhere.Path() + L"victim.txt";
    ASSERT_TRUE(WriteTextFile(victim, "keep"));
    std::wstring userFile = install + L"notes-of-the-user.txt"; // not recorded: stays, and so does the folder
    ASSERT_TRUE(WriteTextFile(userFile, "mine"));
    list.Append(victim, kUnistFile);
    // The same file reached by climbing out of the install folder.
    std::wstring elsewhereName = elsewhere.Path().substr(FolderOfPath(elsewhere.Path().substr(0, elsewhere.Path().size() - 1)).size());
    list.Append(install + L"..\\..\\..\\" + elsewhereName + L"victim.txt", kUnistFile);
    list.Append(elsewhere.Path(), kUnistFolder);
    // Another program's key is created and recorded so that its survival shows the list cannot
    // name keys outside our own.
    list.Append(L"Some Other Program", kUnistRegistryKey);
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kUninstallKeyParent) + L"Some Other Program").c_str(), 0,
                              nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(list.Write(install));

    ProcessResult run = RunProcess(uninstaller, L"/s", 30000);
    ASSERT_TRUE(run.finished);
    // The exit code is not checked here; only that the uninstaller finished and removed itself.
    EXPECT_TRUE(WaitUntil([&] { return !PathExists(uninstaller); }, 15000));
    EXPECT_EQ(ReadWholeFile(victim), "keep");
    EXPECT_EQ(ReadWholeFile(userFile), "mine");
    EXPECT_TRUE(KeyExists(std::wstring(kUninstallKeyParent) + L"Some Other Program"));
    // The foreign key is not covered by TearDown, so it is deleted here.
    RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(kUninstallKeyParent) + L"Some Other Program").c_str());
}

} // namespace

namespace {

// Without /s a dialog of class #32770 with this caption asks first; answering No must end with
// exit code 1 and leave every file, the uninstaller and the key in place.
TEST_F(UninstallerTest, AskedWithoutTheSilentSwitchAndNoMeansNothingIsTouched) {
    ASSERT_TRUE(list.Write(install));
    ScopedHandle run = StartProcess(uninstaller, L"");
    ASSERT_TRUE(run);
    HWND question = nullptr;
    // The assignment inside the lambda keeps the found window for the PostMessageW that follows.
    ASSERT_TRUE(WaitUntil([&] { return (question = FindWindowW(L"#32770", L"卸载Morvane")) != nullptr; }, 15000));
    PostMessageW(question, WM_COMMAND, IDNO, 0);
    ASSERT_EQ(WaitForSingleObject(run.Get(), 15000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(run.Get(), &code);
    EXPECT_EQ(code, 1u);
    for (const __UNISTINFO& record : list.Records()) {
        if (record.Type == kUnistFile) EXPECT_TRUE(PathExists(record.Name)) << record.Name;
    }
    EXPECT_TRUE(PathExists(uninstaller));
    EXPECT_TRUE(KeyExists(kUninstallKey));
}

} // namespace

namespace {

// Symbolic links made on the Linux side point out of the installation to a file and a folder
// elsewhere; deleting must remove at most the links, never what they lead to.
TEST_F(UninstallerTest, ALinkInsideTheInstallationNeverLeadsTheDeletionOutside) {
    ScratchFolder elsewhere;
    std::wstring victimFile = elsewhere.Path() + L"victim.txt";
    std::wstring victimFolder = elsewhere.Path() + L"folder";
    ASSERT_TRUE(WriteTextFile(victimFile, "keep"));
    ASSERT_TRUE(CreateFolderPath(victimFolder));
    ASSERT_TRUE(WriteTextFile(victimFolder + L"\\inside.txt", "keep"));
    ASSERT_TRUE(CreateFolderPath(install + L"unist\\real"));
    const struct {
        std::wstring link, target;
        int type; // how the list names the link; 0: not named, it lies in a recorded folder
    } links[] = {
        {install + L"settings.ini", victimFile, kUnistFile},
        {install + L"cache", victimFolder, kUnistFolder},
        {install + L"unist\\linked.txt", victimFile, 0},
        {install + L"unist\\linked-folder", victimFolder, 0},
        {install + L"unist\\real\\deeper", victimFolder, 0},
    };
    // Links with a nonzero type are named in the list; the others are reached only by removing the
    // recorded unist folder.
    for (const auto& link : links) {
        ASSERT_TRUE(MakeUnixSymlink(link.target, link.link)) << link.link;
        if (link.type) list.Append(link.link, link.type);
    }
    ASSERT_TRUE(list.Write(install));

    ProcessResult run = RunProcess(uninstaller, L"/s", 30000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(ReadWholeFile(victimFile), "keep");
    EXPECT_EQ(ReadWholeFile(victimFolder + L"\\inside.txt"), "keep");
    // A link the system cannot open as itself stays; then the uninstall says it is incomplete.
    bool linkLeft = false;
    // A link still has attributes while it exists, whatever state its target is in.
    for (const auto& link : links) linkLeft |= GetFileAttributesW(link.link.c_str()) != INVALID_FILE_ATTRIBUTES;
    // Exit code 2 reports an incomplete uninstall; with every link gone the run must report 0.
    EXPECT_EQ(run.exitCode, linkLeft ? 2u : 0u) << run.output;
    if (linkLeft) {
        EXPECT_TRUE(PathExists(uninstaller)) << "kept to be run again";
        EXPECT_TRUE(KeyExists(kUninstallKey)) << "kept to be run again";
    }
    // The installed program goes in either case.
    EXPECT_FALSE(PathExists(installed));
}

// Links of other programs are recorded both as files and as pinned links, all pointing at our
// program, and the foreign group folder is recorded too; none of them may go.
TEST_F(UninstallerTest, OtherProgramsLinksAndGroupsStay) {
    std::wstring startMenu = SpecialFolderPath(CSIDL_STARTMENU);
    std::wstring platformGroup = ProgramGroupParent(startMenu);
    std::wstring desktop = SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
    std::wstring quickLaunch = QuickLaunchFolder(SpecialFolderPath(CSIDL_APPDATA));
    ASSERT_TRUE(CreateFolderPath(quickLaunch));
    ASSERT_TRUE(CreateFolderPath(platformGroup + L"\\Other Game"));
    const std::wstring foreign[] = {
        desktop + L"\\Other Game.lnk",
        quickLaunch + L"\\Other Game.lnk",
        platformGroup + L"\\Other Game\\Other Game.lnk",
        platformGroup + L"\\Other Game.lnk",
        ProgramGroupFolder(startMenu) + L"\\Readme.lnk",
    };
    for (const std::wstring& link : foreign) {
        // MakeSimpleLink must answer 1 for each link to be made.
        ASSERT_EQ(MakeSimpleLink(installed, link), 1) << link;
        list.Append(link, kUnistFile);
        list.Append(link, kUnistPinnedLink);
    }
    // This group still holds Other Game.lnk, so it must stay.
    list.Append(platformGroup + L"\\Other Game", kUnistFolder);
    ASSERT_TRUE(list.Write(install));

    ProcessResult run = RunProcess(uninstaller, L"/s", 30000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    for (const std::wstring& link : foreign) EXPECT_TRUE(PathExists(link)) << link;
    // Ours are gone; the group that still holds another link stays.
    EXPECT_FALSE(PathExists(ProgramGroupLinkPath(startMenu, kLinkName)));
    EXPECT_FALSE(PathExists(ProgramGroupLinkPath(startMenu, kUninstallerLinkName)));
    EXPECT_FALSE(PathExists(desktop + L"\\Morvane.lnk"));
    EXPECT_FALSE(KeyExists(kUninstallKey));
    // Only the desktop and quick launch links lie outside the folder TearDown removes.
    DeleteFileW(foreign[0].c_str());
    DeleteFileW(foreign[1].c_str());
}

TEST_F(UninstallerTest, AnUnreadableListStillUndoesTheInstallation) {
    ASSERT_TRUE(list.Write(install));
    // Read once so the cut case can hold the first half of a real list.
    std::string whole = ReadWholeFile(install + L"unist\\Unist.xml");
    ASSERT_FALSE(whole.empty());
    const struct {
        const char* name;
        bool present;
        std::string content;
    } lists[] = {
        {"missing", false, ""},
        {"empty", true, ""},
        {"cut", true, whole.substr(0, whole.size() / 2)},
        {"not a list", true, "<?xml version=\"1.0\"?><html><Node><Name>x</Name><Type>3</Type></Node></html>"},
    };
    // Each case lays out a fresh installation in its own base; MakeInstallation writes no list, so
    // the delete only makes sure nothing is there before the damaged content is written.
    for (const auto& damaged : lists) {
        SCOPED_TRACE(damaged.name);
        ScratchFolder base;
        MakeInstallation(base.Path());
        DeleteFileW((install + L"unist\\Unist.xml").c_str());
        if (damaged.present) ASSERT_TRUE(WriteTextFile(install + L"unist\\Unist.xml", damaged.content));

        ProcessResult run = RunProcess(uninstaller, L"/s", 30000);
        ASSERT_TRUE(run.finished);
        // Even with no readable list the uninstall must succeed and remove everything.
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        ExpectInstallationRemoved(base.Path());
    }
}

// A name holding %PATH% or %TEMP% must be taken as written, never expanded, and a current folder
// inside the installation must not stop the folder's removal.
TEST_F(UninstallerTest, RemovesItselfFromAPercentPathAndFromItsOwnCurrentFolder) {
    const struct {
        const char* name;
        const wchar_t* baseName; // the folder the installation lies in, below a scratch folder
        bool startedInItsFolder;
    } cases[] = {
        {"a defined variable in the path", L"a%PATH%b", false},
        {"started in its own folder", L"plain", true},
        {"both", L"%TEMP% and %PATH%", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder outer;
        // The trailing separator keeps base in the form MakeInstallation expects.
        std::wstring base = outer.Path() + c.baseName + L"\\";
        MakeInstallation(base);
        ASSERT_TRUE(list.Write(install));

        // The last argument sets the uninstaller's current folder; an empty one leaves it as
        // RunProcess chooses.
        ProcessResult run = RunProcess(uninstaller, L"/s", 30000, c.startedInItsFolder ? install : L"");
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        ExpectInstallationRemoved(base);
    }
}

} // namespace
