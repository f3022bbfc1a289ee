/*
 * Checks FindProcess on real processes: copies of a sleeper helper are started, then looked up by
 * folder prefix or by exact executable name in any letter case, either just searched or also
 * ended. The answer is 1 when anything matched, not a count, and one call in terminate mode ends
 * every match.
 */
#include <gtest/gtest.h>

#include "install/ProcessSearch.h"
#include "install/ShellPaths.h"
#include "tests/win/TestSupport.h"

namespace {

// Copies of the sleeper under distinct names and folders, so that nothing else in the prefix
// can match them.
class ProcessSearchTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateFolderPath(scratch.Path() + L"Game\\sub"));
        mainCopy = scratch.Path() + L"Game\\MrvnSleeperA.exe";
        subCopy = scratch.Path() + L"Game\\sub\\MrvnSleeperB.exe";
        std::wstring sleeper = TestBinFolder() + L"sleeper_helper.exe";
        ASSERT_TRUE(CopyFileW(sleeper.c_str(), mainCopy.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(sleeper.c_str(), subCopy.c_str(), FALSE));
    }

    // Ends waits up to 10 seconds for the process; StillRuns checks without waiting.
    static bool Ends(const ScopedHandle& process) {
        return WaitForSingleObject(process.Get(), 10000) == WAIT_OBJECT_0;
    }
    static bool StillRuns(const ScopedHandle& process) {
        return WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
    }

    ScratchFolder scratch;
    std::wstring mainCopy;
    std::wstring subCopy;
};

TEST_F(ProcessSearchTest, FindsByBaseNameInAnyCaseAndByPathPart) {
    ScopedHandle a = StartProcess(mainCopy, L"30");
    ASSERT_TRUE(a);
    ASSERT_TRUE(WaitUntilProcessListed(mainCopy));

    EXPECT_EQ(FindProcess(L"", L"MRVNSLEEPERA.EXE", false), 1);
    EXPECT_EQ(FindProcess(L"", L"mrvnsleepera.exe", false), 1);
    EXPECT_EQ(FindProcess(L"", L"MrvnSleeperA", false), 0); // the whole base name, not a part
    EXPECT_EQ(FindProcess(L"", L"MrvnSleeperB.exe", false), 0);
    // The path prefix matches regardless of letter case.
    EXPECT_EQ(FindProcess(scratch.Path() + L"GAME\\", L"", false), 1);
    EXPECT_EQ(FindProcess(scratch.Path() + L"Other\\", L"", false), 0);
    // Empty folder and name match nothing rather than everything.
    EXPECT_EQ(FindProcess(L"", L"", false), 0);
    EXPECT_TRUE(StillRuns(a)) << "the search alone must not end anything";

    // Ended explicitly so the copy does not outlive the test.
    TerminateProcess(a.Get(), 0);
}

TEST_F(ProcessSearchTest, TerminateModeEndsEveryProcessUnderThePath) {
    ScopedHandle a = StartProcess(mainCopy, L"30");
    ScopedHandle b = StartProcess(subCopy, L"30");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(WaitUntilProcessListed(mainCopy) && WaitUntilProcessListed(subCopy));

    // The path part matches the copy in the subfolder with the same prefix as well.
    EXPECT_EQ(FindProcess(scratch.Path() + L"Game\\", L"", true), 1);
    EXPECT_TRUE(Ends(a));
    EXPECT_TRUE(Ends(b));
    EXPECT_EQ(FindProcess(scratch.Path() + L"Game\\", L"", false), 0);
}

TEST_F(ProcessSearchTest, TerminateModeByBaseName) {
    ScopedHandle a = StartProcess(mainCopy, L"30");
    ScopedHandle b = StartProcess(subCopy, L"30");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(WaitUntilProcessListed(mainCopy) && WaitUntilProcessListed(subCopy));

    EXPECT_EQ(FindProcess(L"", L"mrvnsleeperb.EXE", true), 1);
    EXPECT_TRUE(Ends(b));
    // Only the named copy ends.
    EXPECT_TRUE(StillRuns(a));
    TerminateProcess(a.Get(), 0);
}

} // namespace
