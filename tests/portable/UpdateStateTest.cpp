#include <gtest/gtest.h>

#include "install/UpdateState.h"

namespace {

TEST(UpdateState, StateTableOfAStart) {
    using A = PendingUpdateAction;
    const struct {
        const char* state;
        const wchar_t* uname;
        const wchar_t* uversion;
        bool candidate, updateFile;
        A action;
    } cases[] = {
        {"idle", L"", L"", false, false, A::None},
        {"idle with a version left", L"", L"1002", false, false, A::None},
        {"stale download", L"", L"", false, true, A::DeleteStaleUpdateFile},
        {"stale download with a version", L"", L"1002", false, true, A::DeleteStaleUpdateFile},
        {"downloaded", L"update.exe", L"1002", true, true, A::LaunchUpdate},
        {"applied", L"update.exe", L"", true, true, A::DeleteAppliedUpdate},
        {"lost download", L"update.exe", L"1002", false, false, A::None},
        {"recorded name missing, other file there", L"update.exe", L"1002", false, true, A::DeleteStaleUpdateFile},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecidePendingUpdate(c.uname, c.uversion, c.candidate, c.updateFile), c.action) << c.state;
    }
}

TEST(UpdateState, OnlyBareFileNamesAreCandidates) {
    for (const wchar_t* good : {L"update.exe", L"u p.exe", L"..x.exe"}) EXPECT_TRUE(IsBareFileName(good)) << good;
    for (const wchar_t* bad : {L"", L".", L"..", L"..\\x.exe", L"a/b.exe", L"C:x.exe", L"C:\\Windows\\x.exe"}) {
        EXPECT_FALSE(IsBareFileName(bad)) << bad;
    }
}

} // namespace
