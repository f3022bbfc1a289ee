/*
 * Tests how a start decides what to do about a pending update from the recorded uname, the
 * recorded uversion and whether the update file exists, and the name rule that admits only the
 * update file. Folder is the shared on-disk state; ModelStore implements UpdateStore over it in
 * memory and records the process it would start next. RunChain plays each hand-off as a fresh
 * process with a fresh store over the same Folder, so what one process writes is what the next
 * reads. The exhaustive test checks, over every combination it builds, that each user start ends
 * within three processes and the update launches at most once in four starts.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "install/UpdateState.h"

namespace {

// The rows show the rules: a version alone triggers nothing, a file with no name is stale, a name
// with a version launches, a name with no version is an applied update, and in every row whose
// name is not the update file the record is dropped whatever the other two values are.
TEST(UpdateState, StateTableOfAStart) {
    using A = PendingUpdateAction;
    const struct {
        const char* state;
        const wchar_t* uname;
        const wchar_t* uversion;
        bool updateFile;
        A action;
    } cases[] = {
        {"idle", L"", L"", false, A::None},
        {"idle with a version left", L"", L"1002", false, A::None},
        {"stale download", L"", L"", true, A::DeleteStaleUpdateFile},
        {"stale download with a version", L"", L"1002", true, A::DeleteStaleUpdateFile},
        {"downloaded", L"update.exe", L"1002", true, A::LaunchUpdate},
        {"downloaded, other letter case", L"Update.EXE", L"1002", true, A::LaunchUpdate},
        {"applied", L"update.exe", L"", true, A::DeleteAppliedUpdate},
        {"lost download", L"update.exe", L"1002", false, A::None},
        {"applied and already gone", L"update.exe", L"", false, A::None},
        {"the installed program named", L"mrvnscmdone.exe", L"1002", true, A::DropDamagedRecord},
        {"the uninstaller named", L"unists.exe", L"1002", false, A::DropDamagedRecord},
        {"the settings named", L"static.ini", L"", false, A::DropDamagedRecord},
        {"a path elsewhere", L"..\\x\\update.exe", L"1002", true, A::DropDamagedRecord},
    };
    for (const auto& c : cases) {
        // DecidePendingUpdate only decides; nothing here is written or deleted, so each row is
        // checked on its own.
        EXPECT_EQ(DecidePendingUpdate(c.uname, c.uversion, c.updateFile), c.action) << c.state;
    }
}

// Matching ignores letter case but is otherwise exact: a path prefix of any form, a trailing
// space, a shorter extension or another file's name all fail.
TEST(UpdateState, OnlyTheUpdateFileNameIsAnUpdate) {
    for (const wchar_t* good : {L"update.exe", L"UPDATE.EXE"}) EXPECT_TRUE(IsUpdateFileName(good));
    for (const wchar_t* bad : {L"", L".", L"..", L"..\\update.exe", L"a/update.exe", L"C:update.exe",
                               L"C:\\Windows\\x.exe", L"update.exe ", L"update.ex", L"mrvnscmdone.exe",
                               L"unists.exe", L"static.ini"}) {
        EXPECT_FALSE(IsUpdateFileName(bad)) << static_cast<int>(std::wstring(bad).size());
    }
}

// The program folder as the processes of the hand-off see it. A started update runs the apply
// step as a new process; a started client runs the check of a start.
enum class UpdateBuild { Runs, CannotStart, DiesAtStart };

// Persistent state that outlives each modelled process, plus switches that make writes, deletion
// or the update's start fail.
struct Folder {
    std::wstring uname, uversion;
    bool updateFile = false;
    // When false, SetUname and SetUversion return false and leave the stored value as it was.
    bool iniWritable = true;
    // When false, DeleteUpdateFile returns without error but the file stays.
    bool updateFileDeletable = true;
    UpdateBuild build = UpdateBuild::Runs;
};

// One process's view of the folder: reads and writes go straight through to the shared Folder, and
// the process it hands over to is left in next.
class ModelStore : public UpdateStore {
public:
    explicit ModelStore(Folder& folder) : f_(folder) {}
    std::wstring Uname() override { return f_.uname; }
    std::wstring Uversion() override { return f_.uversion; }
    bool SetUname(const std::wstring& value) override { return Set(f_.uname, value); }
    bool SetUversion(const std::wstring& value) override { return Set(f_.uversion, value); }
    bool UpdateFileExists() override { return f_.updateFile; }
    void DeleteUpdateFile() override {
        if (f_.updateFileDeletable) f_.updateFile = false;
    }
    bool StartUpdate() override {
        ++updateStarts;
        // The attempt is counted even when it fails, so a chain that keeps retrying shows up in
        // updateStarts.
        if (!f_.updateFile || f_.build == UpdateBuild::CannotStart) return false;
        // DiesAtStart returns true yet leaves next empty, so the chain ends as if the new process
        // exited at once.
        if (f_.build == UpdateBuild::Runs) next = L"update";
        return true;
    }
    // "upend" is not "update", so RunChain runs the ordinary pending-update check in the restarted
    // client.
    void StartAfterUpdate() override { next = L"upend"; }

    std::wstring next; // the word of the process this one started, if any
    int updateStarts = 0;

private:
    bool Set(std::wstring& key, const std::wstring& value) {
        if (!f_.iniWritable) return false;
        key = value;
        return true;
    }
    Folder& f_;
};

struct ChainResult {
    int processes = 0;
    int updateStarts = 0;
};

// One start by the user and every process it hands over to, up to a limit.
ChainResult RunChain(Folder& folder, int limit = 50) {
    // A fresh result per user start; RunChain's callers add the counts up across starts.
    ChainResult result;
    // The empty word marks the user's own start, which runs the check rather than the apply step.
    std::wstring word = L"";
    // The limit only stops a chain that never ends; the tests expect at most three processes.
    while (result.processes < limit) {
        ++result.processes;
        // A new store per process resets next and updateStarts, while the Folder it wraps carries
        // over.
        ModelStore store(folder);
        if (word == L"update") {
            FinishAppliedUpdate(store);
        } else {
            RunPendingUpdateCheck(store);
        }
        result.updateStarts += store.updateStarts;
        if (store.next.empty()) break;
        word = store.next;
    }
    return result;
}

// Runs four user starts over the same Folder for every listed name, version, flag mask and update
// behaviour, so a state left by one start is the input of the next.
TEST(UpdateState, NoStateMakesStartsRunEachOtherWithoutEnd) {
    const wchar_t* unames[] = {L"", L"update.exe", L"mrvnscmdone.exe", L"static.ini", L"..\\x.exe"};
    const wchar_t* uversions[] = {L"", L"1002"};
    const UpdateBuild builds[] = {UpdateBuild::Runs, UpdateBuild::CannotStart, UpdateBuild::DiesAtStart};
    for (const wchar_t* uname : unames) {
        for (const wchar_t* uversion : uversions) {
            for (int flags = 0; flags < 8; ++flags) {
                for (UpdateBuild build : builds) {
                    // Bit 0 sets the update file present, bit 1 makes the settings writable, bit 2
                    // makes the file deletable; for example flags 5 is a present, deletable file
                    // with read-only settings.
                    Folder folder{uname, uversion, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, build};
                    std::string state = "uname=" + std::string(uname, uname + wcslen(uname)) +
                                        " uversion=" + (uversion[0] ? "set" : "empty") + " flags=" +
                                        std::to_string(flags) + " build=" + std::to_string(static_cast<int>(build));
                    int updateStarts = 0;
                    // Several starts by the user: each ends, and the update is tried at most once.
                    for (int start = 0; start < 4; ++start) {
                        ChainResult chain = RunChain(folder);
                        EXPECT_LE(chain.processes, 3) << state << " start " << start;
                        updateStarts += chain.updateStarts;
                    }
                    EXPECT_LE(updateStarts, 1) << state;
                    // Only a writable settings file recording the update file's name may launch;
                    // in every other case StartUpdate must not be called at all, even with the
                    // file present and a version set.
                    bool launchable = folder.iniWritable && std::wstring(uname) == L"update.exe";
                    if (!launchable) {
                        EXPECT_EQ(updateStarts, 0) << state;
                    }
                }
            }
        }
    }
}

// Follows whole chains from a downloaded update; after holds only the three fields the loop
// compares.
TEST(UpdateState, OutcomesOfADownloadedUpdate) {
    const struct {
        const char* name;
        Folder before;
        int processes;
        Folder after; // uname, uversion, updateFile
    } cases[] = {
        {"applied: client, update, restarted client", {L"update.exe", L"1002", true}, 3, {L"", L"", false}},
        {"cannot start: deleted and forgotten", {L"update.exe", L"1002", true, true, true, UpdateBuild::CannotStart},
         1, {L"", L"", false}},
        {"dies at start: the next start deletes it", {L"update.exe", L"1002", true, true, true, UpdateBuild::DiesAtStart},
         1, {L"update.exe", L"", true}},
        {"state cannot be written: dropped", {L"update.exe", L"1002", true, false, true}, 1,
         {L"update.exe", L"1002", false}},
        {"the installed program named: forgotten, kept", {L"mrvnscmdone.exe", L"1002", false}, 1, {L"", L"", false}},
    };
    // In "dies at start" the version is already cleared when the update is launched, so the
    // leftover record reads as an applied update and the next start deletes it, as the table
    // test's "applied" row expects.
    for (const auto& c : cases) {
        Folder folder = c.before;
        EXPECT_EQ(RunChain(folder).processes, c.processes) << c.name;
        EXPECT_EQ(folder.uname, c.after.uname) << c.name;
        EXPECT_EQ(folder.uversion, c.after.uversion) << c.name;
        EXPECT_EQ(folder.updateFile, c.after.updateFile) << c.name;
    }
}

} // namespace
