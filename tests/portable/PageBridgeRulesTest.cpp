/*
 * Checks the page bridge's rules: method names mapped to ids, the argument count each id needs,
 * WD_JAPI commands dispatched to an owner, bar-separated parameters split, decimals read, and
 * whether a last-client-version message announces a newer build. RecordingOwner implements the
 * owner interface and logs each call, so a test checks both a command's result and the owner calls
 * it made, in order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "web/PageBridgeRules.h"

namespace {

// Records each owner call as "Name(arguments)"; the two integer operations answer what they are told.
class RecordingOwner : public IJSDispatch {
public:
    std::vector<std::wstring> calls;
    int preloadAnswer = 0;
    int installAnswer = 0;

    void OnShowBindBtn() override { calls.push_back(L"ShowBindBtn()"); }
    void OnApiSuccess() override { calls.push_back(L"ApiSuccess()"); }
    void OnApiClose() override { calls.push_back(L"ApiClose()"); }
    void OnOpenGameWindowNew(std::wstring a, std::wstring b, std::wstring c) override {
        calls.push_back(L"OpenGameWindowNew(" + a + L"," + b + L"," + c + L")");
    }
    // The comma operator records the call first and then returns the configured answer.
    int OnPreloadClient(std::wstring p) override { return Record(L"PreloadClient", p), preloadAnswer; }
    int OnInstallClient(std::wstring p) override { return Record(L"InstallClient", p), installAnswer; }
    void OnOpenGame(std::wstring p) override { Record(L"OpenGame", p); }
    void OnAccountRegisterSuccess(std::wstring p) override { Record(L"AccountRegisterSuccess", p); }
    void OnCloseBindPage(std::wstring p) override { Record(L"CloseBindPage", p); }
    void OnAccountBindSuccess(std::wstring p) override { Record(L"AccountBindSuccess", p); }
    void OnOpenBindPage(std::wstring p) override { Record(L"OpenBindPage", p); }
    void OnLastClientVersion(std::wstring p) override { Record(L"LastClientVersion", p); }
    void OnShowIM(std::wstring p) override { Record(L"ShowIM", p); }
    void OnCloseWindow() override { calls.push_back(L"CloseWindow()"); }
    void OnDialogBoxTopInfo(std::wstring p) override { Record(L"DialogBoxTopInfo", p); }

private:
    void Record(const wchar_t* name, const std::wstring& parameter) {
        calls.push_back(std::wstring(name) + L"(" + parameter + L")");
    }
};

TEST(PageBridgeRules, MethodNamesIgnoreCaseAndCommandsAreNoMethods) {
    const struct {
        const wchar_t* name;
        std::optional<long> id;
    } cases[] = {
        {L"API_jihuo", 1000},
        {L"api_SUCCESS", 1001},
        {L"API_close", 1002},
        {L"openGameWindowNew", 1003},
        {L"WD_JAPI", 1004},
        {L"wd_japi", 1004},
        {L"OpenGame", std::nullopt},        // a WD_JAPI command, not a method
        {L"WD_JAPI ", std::nullopt},        // whole names only
        {L"WD_JAP", std::nullopt},
        {L"", std::nullopt},
        {L"CloseWindow", 1005},             // the chat page's own close request
        {L"closewindow", 1005},
        {L"CloseWindows", std::nullopt},
        {L"WD_J\u0130API", std::nullopt},   // no case folding beyond ASCII
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindPageMethod(c.name), c.id) << testing::PrintToString(std::wstring(c.name));
    }
}

TEST(PageBridgeRules, EachMethodNeedsTheArgumentsItReads) {
    const struct {
        long id;
        unsigned count;
    } cases[] = {
        {kMethodApiJihuo, 0},
        {kMethodApiSuccess, 0},
        {kMethodApiClose, 0},
        {kMethodOpenGameWindowNew, 4}, // four texts, though only three are passed on
        {kMethodWdJapi, 1},            // the command at least
        {kMethodCloseWindow, 0},
        {999, 0},
        {-1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RequiredArgumentCount(c.id), c.count) << c.id;
}

TEST(PageBridgeRules, CommandsSelectTheFirstNameFoundInTableOrder) {
    const struct {
        const wchar_t* command;
        const wchar_t* parameter;
        std::optional<std::wstring> result;
        std::vector<std::wstring> calls;
    } cases[] = {
        {L"getApiVersion", L"x", L"1", {}},
        {L"getClientVersion", L"", L"1001", {}},
        {L"xxgetApiVersionyy", L"", L"1", {}},             // a substring is enough
        {L"getClientVersion getApiVersion", L"", L"1", {}}, // getApiVersion is tested first
        {L"OpenGame", L"u|s|n", std::nullopt, {L"OpenGame(u|s|n)"}},
        {L"OpenGameWindowNew", L"p", std::nullopt, {L"OpenGame(p)"}},
        {L"ShowBindBtn", L"p", std::nullopt, {L"ShowBindBtn()"}},
        {L"OpenBindPage", L"p", std::nullopt, {L"OpenBindPage(p)"}},
        {L"CloseBindPage", L"p", std::nullopt, {L"CloseBindPage(p)"}},
        {L"AccountBindSuccess", L"p", std::nullopt, {L"AccountBindSuccess(p)"}},
        {L"AccountRegisterSuccess", L"1", std::nullopt, {L"AccountRegisterSuccess(1)"}},
        {L"PreloadClient", L"7|n|u", L"2", {L"PreloadClient(7|n|u)"}},
        {L"InstallClient", L"7|n|u", L"-3", {L"InstallClient(7|n|u)"}},
        {L"LastClientVersion", L"1|1002|u", std::nullopt, {L"LastClientVersion(1|1002|u)"}},
        {L"ShowIM", L"hello", std::nullopt, {L"ShowIM(hello)"}},
        {L"DialogBoxTopInfo", L"a|b|c", std::nullopt, {L"DialogBoxTopInfo(a|b|c)"}},
        {L"openGame", L"p", std::nullopt, {}},  // the command test is case-sensitive
        {L"", L"p", std::nullopt, {}},
        {L"API_jihuo", L"", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        RecordingOwner owner;
        // Distinct answers show which owner call produced a result.
        owner.preloadAnswer = 2;
        owner.installAnswer = -3;
        std::string what = testing::PrintToString(std::wstring(c.command));
        EXPECT_EQ(RunJapiCommand(&owner, c.command, c.parameter), c.result) << what;
        EXPECT_EQ(owner.calls, c.calls) << what;
    }
}

TEST(PageBridgeRules, PreloadAnswersEachOwnerValueAsDecimalText) {
    for (int answer : {0, 1, 2}) {
        RecordingOwner owner;
        owner.preloadAnswer = answer;
        EXPECT_EQ(RunJapiCommand(&owner, L"PreloadClient", L"id|name|url"), std::to_wstring(answer));
    }
}

TEST(PageBridgeRules, WithoutAnOwnerTheDefaultsAnswer) {
    // With a null owner, no call is made. Version queries still answer, PreloadClient answers "0",
    // and OpenGame answers nothing.
    EXPECT_EQ(RunJapiCommand(nullptr, L"getApiVersion", L""), std::wstring(L"1"));
    EXPECT_EQ(RunJapiCommand(nullptr, L"PreloadClient", L"a|b|c"), std::wstring(L"0"));
    EXPECT_EQ(RunJapiCommand(nullptr, L"OpenGame", L"a|b|c"), std::nullopt);
}

TEST(PageBridgeRules, SplitBarCutsAtTheFirstTwoBars) {
    const struct {
        const wchar_t* parameter;
        const wchar_t* t0;
        const wchar_t* t1;
        const wchar_t* t2;
    } cases[] = {
        {L"A|B|C", L"A", L"B", L"C"},
        {L"A|B|C|D", L"A", L"B", L"C|D"},
        {L"A|B", L"A", L"", L"B"},
        {L"A", L"A", L"", L""},
        {L"", L"", L"", L""},
        {L"|", L"", L"", L""},
        {L"||", L"", L"", L""},
        {L"|B|", L"", L"B", L""},
        {L"http://g.example/p?a=1|x|\u6e38\u620f", L"http://g.example/p?a=1", L"x", L"\u6e38\u620f"},
    };
    for (const auto& c : cases) {
        BarParts parts = SplitBar(c.parameter);
        EXPECT_EQ(parts.t0, c.t0) << testing::PrintToString(std::wstring(c.parameter));
        EXPECT_EQ(parts.t1, c.t1) << testing::PrintToString(std::wstring(c.parameter));
        EXPECT_EQ(parts.t2, c.t2) << testing::PrintToString(std::wstring(c.parameter));
    }
}

TEST(PageBridgeRules, DecimalValueReadsLikeTheCLibrary) {
    const struct {
        const wchar_t* text;
        int32_t value;
    } cases[] = {
        {L"1002", 1002}, {L"  1002", 1002}, {L"+7", 7},   {L"-12", -12},
        {L"1002abc", 1002}, {L"abc", 0},    {L"", 0},     {L"-", 0},
        {L"99999999999999999999", INT32_MAX}, {L"-99999999999999999999", INT32_MIN},
        {L"-2147483648", INT32_MIN}, {L"2147483648", INT32_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecimalValue(c.text), c.value) << testing::PrintToString(std::wstring(c.text));
    }
}

TEST(PageBridgeRules, OnlyANewerBuildWithAnAddressIsAnnounced) {
    const struct {
        const wchar_t* parameter;
        bool announced;
    } cases[] = {
        {L"9|1002|http://d.example/u.exe", true},
        {L"9|1001|http://d.example/u.exe", false}, // not newer than this build
        {L"9|1000|http://d.example/u.exe", false},
        {L"9|1002|", false},                        // no address
        {L"9|1002", false},                         // "1002" lands in t2, the version is empty
        {L"9|abc|http://d.example/u.exe", false},   // not a number: 0
        {L"9|1002x|http://d.example/u.exe", true},  // the digits before the letters count
        {L"9|99999999999|u", true},
    };
    for (const auto& c : cases) {
        auto update = NewerBuildAnnounced(c.parameter);
        EXPECT_EQ(update.has_value(), c.announced) << testing::PrintToString(std::wstring(c.parameter));
    }
    // The id, version and address come from SplitBar, so a fourth field stays inside the address.
    auto update = NewerBuildAnnounced(L"9|1002|http://d.example/u.exe|extra");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->id, L"9");
    EXPECT_EQ(update->version, L"1002");
    EXPECT_EQ(update->url, L"http://d.example/u.exe|extra");
}

} // namespace
