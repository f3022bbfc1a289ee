/*
 * Tests how the command line selects a start. ParseRunMode turns the raw tail and its split
 * arguments into a start word and a wait in minutes. ChooseRole maps the word to a role, and
 * StartModeOf maps the role to a start mode. The Skips and AppliesUpdate predicates decide which
 * startup checks run, and the two text helpers are tested directly.
 */
#include <gtest/gtest.h>

#include "app/RunMode.h"

namespace {

// One command-line case: the raw tail after the program name, the arguments as split with the
// program path first, and the expected word and wait.
struct RunModeCase {
    const wchar_t* tail;
    std::vector<std::wstring> arguments; // program path first
    const wchar_t* word;
    int waitMinutes;
};

// With one or no argument after the program, the word is the trimmed tail. With exactly two, the
// word is the first argument unchanged and the second is read as the wait, clamped to
// 0..kMaxWaitMinutes. For example, upend 12abc waits 12, upend -5 waits 0, and 99999999999
// saturates to kMaxWaitMinutes.
TEST(RunMode, BuildsWordAndWaitFromTheCommandLine) {
    const RunModeCase cases[] = {
        {L"", {L"c.exe"}, L"", 0},
        {L"  -hh \t", {L"c.exe", L"-hh"}, L"-hh", 0},
        {L"-HH", {L"c.exe", L"-HH"}, L"-HH", 0},
        {L"ns", {L"c.exe", L"ns"}, L"ns", 0},
        {L"upend 3", {L"c.exe", L"upend", L"3"}, L"upend", 3},
        {L"upend x", {L"c.exe", L"upend", L"x"}, L"upend", 0},
        {L"upend 12abc", {L"c.exe", L"upend", L"12abc"}, L"upend", 12},
        {L"upend  +7", {L"c.exe", L"upend", L"+7"}, L"upend", 7},
        // Three arguments keep the whole tail, which then is an ordinary start.
        {L" upend 3 4 ", {L"c.exe", L"upend", L"3", L"4"}, L"upend 3 4", 0},
        // A negative or absurd count must not turn into a wait of weeks.
        {L"upend -5", {L"c.exe", L"upend", L"-5"}, L"upend", 0},
        {L"upend 99999999999", {L"c.exe", L"upend", L"99999999999"}, L"upend", kMaxWaitMinutes},
        // The first argument replaces the word as it is: quoting and blanks inside it stay.
        {L"\" -hh \" 0", {L"c.exe", L" -hh ", L"0"}, L" -hh ", 0},
    };
    for (const RunModeCase& c : cases) {
        RunModeChoice choice = ParseRunMode(c.tail, c.arguments);
        EXPECT_EQ(choice.word, c.word) << "tail: [" << c.tail << "]";
        EXPECT_EQ(choice.waitMinutes, c.waitMinutes) << "tail: [" << c.tail << "]";
    }
}

// Roles are picked by exact, case-sensitive comparison. Any word that names no role, including the
// empty word, ns, icon and update, is an ordinary start with the ordinary start mode.
TEST(RunMode, ChoosesRoleByExactWord) {
    const struct {
        const wchar_t* word;
        Role role;
        int startMode;
    } cases[] = {
        {L"-hh", Role::Hidden, kStartHidden},
        {L"-HH", Role::Ordinary, kStartOrdinary},
        {L"-hh ", Role::Ordinary, kStartOrdinary}, // words arrive trimmed; untrimmed ones do not match
        {L"-animate", Role::Animate, kStartWindowless},
        {L"sleep", Role::Sleep, kStartOrdinary},
        {L"upend", Role::AfterUpdate, kStartAfterUpdate},
        {L"", Role::Ordinary, kStartOrdinary},
        {L"ns", Role::Ordinary, kStartOrdinary},
        {L"icon", Role::Ordinary, kStartOrdinary},
        {L"update", Role::Ordinary, kStartOrdinary},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseRole(c.word), c.role) << "word: [" << c.word << "]";
        EXPECT_EQ(StartModeOf(ChooseRole(c.word)), c.startMode) << "word: [" << c.word << "]";
    }
}

// Only the lower-case word ns skips the installation check. Only the lower-case word update both
// skips the pending-update check and applies an update; neither predicate matches upper case or a
// trailing blank.
TEST(RunMode, OnlyNsSkipsInstallationAndOnlyUpdateSkipsThePendingUpdate) {
    for (const wchar_t* word : {L"", L"-hh", L"-animate", L"update", L"upend", L"NS", L"ns "}) {
        EXPECT_FALSE(SkipsInstallationCheck(word)) << word;
    }
    EXPECT_TRUE(SkipsInstallationCheck(L"ns"));
    EXPECT_FALSE(SkipsPendingUpdateCheck(L"ns"));
    for (const wchar_t* word : {L"", L"-hh", L"-animate", L"upend", L"Update", L"ns"}) {
        EXPECT_FALSE(SkipsPendingUpdateCheck(word)) << word;
        EXPECT_FALSE(AppliesUpdate(word)) << word;
    }
    EXPECT_TRUE(SkipsPendingUpdateCheck(L"update"));
    EXPECT_TRUE(AppliesUpdate(L"update"));
}

// Leading blanks and one sign are accepted, and reading stops at the first non-digit. Values
// beyond int saturate at INT_MAX or INT_MIN. The minimum is written as -2147483647 - 1 because
// 2147483648 alone does not fit an int.
TEST(RunMode, ParseDecimalReadsLikeWtoi) {
    const struct {
        const wchar_t* text;
        int value;
    } cases[] = {
        {L"", 0}, {L"x", 0}, {L"42", 42}, {L"  42", 42}, {L"-42", -42}, {L"+42", 42},
        {L"4 2", 4}, {L"2147483647", 2147483647}, {L"2147483648", 2147483647},
        {L"-2147483648", -2147483647 - 1}, {L"-99999999999999999999", -2147483647 - 1}, {L"--1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
}

// Space, tab, CR, LF, vertical tab and form feed all count as blanks at either end. Inner blanks
// stay, and an all-blank string becomes empty.
TEST(RunMode, TrimBlanksRemovesWhiteSpaceAtBothEnds) {
    EXPECT_EQ(TrimBlanks(L" \t\r\n-hh\v\f "), L"-hh");
    EXPECT_EQ(TrimBlanks(L"a b"), L"a b");
    EXPECT_EQ(TrimBlanks(L"   "), L"");
    EXPECT_EQ(TrimBlanks(L""), L"");
}

} // namespace
