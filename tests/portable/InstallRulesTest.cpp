/*
 * Checks the install rules as plain functions: the channel cut from a download's file name, the
 * parameters and condition for launching the installed copy, and the uninstall records planned
 * from a set of install places. The record test builds one place set and changes only its taskbar
 * and quick-launch fields between cases. Each case's expected list is therefore its own link
 * record, if it has one, followed by the same shared records.
 */
#include <gtest/gtest.h>

#include <vector>

#include "install/InstallRules.h"

namespace {

TEST(InstallRules, ChannelOfTheDownloadName) {
    // The channel is the text before the first underscore. With no underscore it is the name less
    // a final ".exe", so "abc.setup.exe" keeps "abc.setup", and "_x.exe" gives an empty channel.
    const struct {
        const wchar_t* file;
        const wchar_t* channel;
    } cases[] = {
        {L"abc_123.exe", L"abc"}, {L"abc.setup.exe", L"abc.setup"}, {L"abc", L"abc"},
        {L"a_b_c.exe", L"a"},     {L"_x.exe", L""},                 {L"zc1234_9.exe", L"zc1234"},
        {L"abc_1.2.exe", L"abc"}, {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(ChannelOfFileName(c.file), c.channel) << c.file;
}

TEST(InstallRules, LaunchOfTheInstalledCopy) {
    // A bare number or an empty text follows "ns ". "-hh" and a text containing a space give "ns"
    // alone. The launch is refused for a lowercase "/s" and for the case whose second argument is
    // true.
    EXPECT_EQ(LaunchParameters(L"42"), L"ns 42");
    EXPECT_EQ(LaunchParameters(L""), L"ns ");
    EXPECT_EQ(LaunchParameters(L"-hh"), L"ns");
    EXPECT_EQ(LaunchParameters(L"4 2"), L"ns");
    EXPECT_TRUE(ShouldLaunchInstalledCopy(L"", false));
    EXPECT_TRUE(ShouldLaunchInstalledCopy(L"/S", false));
    EXPECT_FALSE(ShouldLaunchInstalledCopy(L"/s", false));
    EXPECT_FALSE(ShouldLaunchInstalledCopy(L"42", true));
}

TEST(InstallRules, PlannedRecordsNameEveryItemInTheOrderOfTheInstallation) {
    InstallPlaces places;
    places.installFolder = L"C:\\A\\ruvexal\\mrvnscmdone\\";
    places.startMenu = L"C:\\S";
    places.desktop = L"C:\\D";
    places.quickLaunch = L"C:\\Q";
    places.channel = L"abc";
    const std::vector<__UNISTINFO> common = {
        {L"C:\\A\\ruvexal\\mrvnscmdone\\mrvnscmdone.exe", 3},
        {L"C:\\S\\程序\\Morvane游戏\\Morvane\\Morvane.lnk", 3},
        {L"C:\\D\\Morvane.lnk", 3},
        {L"C:\\S\\程序\\Morvane游戏\\Morvane\\卸载Morvane.lnk", 3},
        {L"mrvnscmdone", 9},
        {L"C:\\A\\ruvexal\\mrvnscmdone\\static.ini", 3},
        {L"C:\\A\\ruvexal\\mrvnscmdone\\unist", 4},
        {L"Morvane", 5},
        {L"mrvn", 7},
        {L"abc", 8},
        {L"mrvnscmdone", 10},
    };
    const struct {
        const char* name;
        bool taskbar, quickLaunchLinkExists;
        std::vector<__UNISTINFO> first; // the link step's record, if any
    } cases[] = {
        {"taskbar", true, false, {{L"Morvane.lnk", 6}}},
        {"taskbar, a quick-launch link there", true, true, {{L"Morvane.lnk", 6}}},
        {"quick launch", false, false, {{L"C:\\Q\\Morvane.lnk", 6}}},
        {"quick launch, the link already there", false, true, {}},
    };
    for (const auto& c : cases) {
        places.taskbar = c.taskbar;
        places.quickLaunchLinkExists = c.quickLaunchLinkExists;
        // With no taskbar and the quick-launch link already present, the link step adds no record,
        // so the expected list is the shared list alone.
        std::vector<__UNISTINFO> expected = c.first;
        expected.insert(expected.end(), common.begin(), common.end());
        std::vector<__UNISTINFO> planned = PlannedUninstallRecords(places);
        ASSERT_EQ(planned.size(), expected.size()) << c.name;
        for (size_t i = 0; i < planned.size(); ++i) {
            EXPECT_TRUE(planned[i].Name == expected[i].Name && planned[i].Type == expected[i].Type)
                << c.name << " record " << i;
        }
    }
    places.channel = L"";
    EXPECT_EQ(PlannedUninstallRecords(places).size(), common.size() - 1) << "an empty channel is skipped, as appends skip it";
}

} // namespace
