/*
 * Checks that the platform-host environment variable, when it holds a valid host with an optional
 * port, replaces the host of each platform address while the path and query stay, and that an
 * empty or malformed value leaves the built-in addresses in force.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "app/PlatformAddresses.h"

namespace {

class PlatformHostTest : public testing::Test {
protected:
    // Clearing the variable after each test keeps an override from leaking into later tests in the
    // same process.
    void TearDown() override { SetEnvironmentVariableW(kPlatformHostVariable, nullptr); }
};

TEST_F(PlatformHostTest, EnvironmentReplacesTheHostOfEveryAddress) {
    SetEnvironmentVariableW(kPlatformHostVariable, nullptr);
    EXPECT_EQ(GetPlatformAddress(PlatformAddress::MainSite), L"http://www.kiv.example");
    EXPECT_EQ(GetPlatformHost(PlatformAddress::StatisticsServer), L"stat.kiv.example");

    SetEnvironmentVariableW(kPlatformHostVariable, L"127.0.0.1:18080");
    EXPECT_EQ(GetPlatformAddress(PlatformAddress::MainSite), L"http://127.0.0.1:18080");
    EXPECT_EQ(GetPlatformAddress(PlatformAddress::PaymentPage), L"http://127.0.0.1:18080/?g=mrvn");
    EXPECT_EQ(GetPlatformAddress(PlatformAddress::CustomerServicePage), L"http://127.0.0.1:18080/kefu/");
    EXPECT_EQ(GetPlatformHost(PlatformAddress::StatisticsServer), L"127.0.0.1:18080");
    for (PlatformAddress which : {PlatformAddress::ForumPage, PlatformAddress::GameHomePage, PlatformAddress::AboutPage}) {
        EXPECT_EQ(GetPlatformHost(which), L"127.0.0.1:18080");
    }

    SetEnvironmentVariableW(kPlatformHostVariable, L"localhost");
    // A bare host without a port is accepted too.
    EXPECT_EQ(GetPlatformAddress(PlatformAddress::ForumPage), L"http://localhost/");
}

TEST_F(PlatformHostTest, InvalidOverrideKeepsTheDeployedAddresses) {
    // Each value is rejected: empty, a full address with scheme and path, a port beyond 65535, and
    // a space in the host.
    for (const wchar_t* bad : {L"", L"http://evil/", L"h:99999", L"a b"}) {
        SetEnvironmentVariableW(kPlatformHostVariable, bad);
        EXPECT_EQ(GetPlatformAddress(PlatformAddress::MainSite), L"http://www.kiv.example") << bad;
    }
}

} // namespace
