#include <gtest/gtest.h>

#include "install/InstallRules.h"

namespace {

TEST(InstallRules, ChannelOfTheDownloadName) {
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
    EXPECT_EQ(LaunchParameters(L"42"), L"ns 42");
    EXPECT_EQ(LaunchParameters(L""), L"ns ");
    EXPECT_EQ(LaunchParameters(L"-hh"), L"ns");
    EXPECT_EQ(LaunchParameters(L"4 2"), L"ns");
    EXPECT_TRUE(ShouldLaunchInstalledCopy(L"", false));
    EXPECT_TRUE(ShouldLaunchInstalledCopy(L"/S", false));
    EXPECT_FALSE(ShouldLaunchInstalledCopy(L"/s", false));
    EXPECT_FALSE(ShouldLaunchInstalledCopy(L"42", true));
}

} // namespace
