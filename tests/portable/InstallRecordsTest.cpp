/*
 * Checks how installs are recorded in an account section: a count under number, names under
 * install1 to installN, and a reg flag. Lookups are exact and reach only as far as the count.
 * MemoryAccount keeps the keys in a map and answers like the profile API, giving empty text or the
 * default for a missing key. Each test can therefore set up the whole section and compare all of
 * it afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ui/InstallRecords.h"

namespace {

// Section "account" in memory, read the way the profile API reads it.
class MemoryAccount : public IAccountStore {
public:
    std::wstring ReadText(const std::wstring& key) override {
        auto found = keys.find(key);
        return found == keys.end() ? std::wstring() : found->second;
    }
    int ReadInt(const std::wstring& key, int defaultValue) override {
        auto found = keys.find(key);
        // A stored value is parsed with stoi, which throws on text that is not a number.
        return found == keys.end() ? defaultValue : std::stoi(found->second);
    }
    bool WriteText(const std::wstring& key, const std::wstring& value) override {
        keys[key] = value;
        return true;
    }
    std::map<std::wstring, std::wstring> keys;
};

TEST(InstallRecords, ThreeRecordsInOrder) {
    MemoryAccount account;
    RecordInstall(account, L"Abc");
    RecordInstall(account, L"g2");
    RecordInstall(account, L"g3");
    EXPECT_EQ(account.keys, (std::map<std::wstring, std::wstring>{
                                {L"number", L"3"}, {L"install1", L"Abc"}, {L"install2", L"g2"}, {L"install3", L"g3"}}));
}

TEST(InstallRecords, LookupIsExactAndBoundedByTheCount) {
    MemoryAccount account;
    // install3 exists, but number says 2, so it is never consulted.
    account.keys = {{L"number", L"2"}, {L"install1", L"Abc"}, {L"install2", L"g2"}, {L"install3", L"beyond"}};
    struct Case {
        const wchar_t* key;
        bool recorded;
    } cases[] = {
        {L"Abc", true}, {L"g2", true}, {L"abc", false}, {L"ABC", false},
        {L"beyond", false}, // past "number"
        {L"", false}, {L"Ab", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsInstallRecorded(account, c.key), c.recorded) << testing::PrintToString(std::wstring(c.key));
}

TEST(InstallRecords, MissingNumber) {
    MemoryAccount account;
    // Without number the count is taken as 0, so nothing is found. The next record goes to
    // install1, replacing what was there, and number becomes 1.
    account.keys = {{L"install1", L"Abc"}};
    EXPECT_FALSE(IsInstallRecorded(account, L"Abc"));
    EXPECT_FALSE(IsInstallRecorded(account, L""));
    RecordInstall(account, L"new");
    EXPECT_EQ(account.keys[L"number"], L"1");
    EXPECT_EQ(account.keys[L"install1"], L"new");
    EXPECT_TRUE(IsInstallRecorded(account, L"new"));
}

TEST(InstallRecords, MarkRegistered) {
    MemoryAccount account;
    MarkRegistered(account);
    EXPECT_EQ(account.keys, (std::map<std::wstring, std::wstring>{{L"reg", L"1"}}));
}

} // namespace
