/*
 * Checks MatchProcess, which compares a running process's base name and full path with a wanted
 * base name and a wanted path part. It reports whether the process matches and whether the search
 * should stop there.
 */
#include <gtest/gtest.h>

#include "install/ProcessMatch.h"

namespace {

// An equal base name gives MatchStop and wins over a path match. Otherwise, a path containing a
// non-empty wanted path part gives MatchContinue. With both wanted values empty nothing matches,
// and the <unknown> placeholder matches neither test here.
TEST(ProcessMatch, BaseNameStopsAndPathPartGoesOn) {
    const struct {
        const wchar_t* base;
        const wchar_t* path;
        const wchar_t* wantedBase;
        const wchar_t* wantedPath;
        ProcessVerdict verdict;
    } cases[] = {
        {L"mrvnscmdone.exe", L"c:\\x\\mrvnscmdone.exe", L"mrvnscmdone.exe", L"", ProcessVerdict::MatchStop},
        {L"mrvnscmdone.exe", L"c:\\x\\mrvnscmdone.exe", L"", L"c:\\x\\", ProcessVerdict::MatchContinue},
        // A longer path that contains the wanted part matches too.
        {L"a.exe", L"c:\\x\\sub\\a.exe", L"", L"c:\\x\\", ProcessVerdict::MatchContinue},
        {L"a.exe", L"c:\\y\\a.exe", L"", L"c:\\x\\", ProcessVerdict::NoMatch},
        {L"a.exe", L"c:\\x\\a.exe", L"b.exe", L"c:\\x\\", ProcessVerdict::MatchContinue},
        {L"b.exe", L"c:\\x\\b.exe", L"b.exe", L"c:\\x\\", ProcessVerdict::MatchStop},
        // The base name must be equal, not merely contained.
        {L"xb.exe", L"c:\\xb.exe", L"b.exe", L"", ProcessVerdict::NoMatch},
        {L"<unknown>", L"<unknown>", L"b.exe", L"c:\\", ProcessVerdict::NoMatch},
        {L"b.exe", L"c:\\b.exe", L"", L"", ProcessVerdict::NoMatch},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchProcess(c.base, c.path, c.wantedBase, c.wantedPath), c.verdict)
            << c.base << " " << c.path << " / " << c.wantedBase << " " << c.wantedPath;
    }
}

} // namespace
