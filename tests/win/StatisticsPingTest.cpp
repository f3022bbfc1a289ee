#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "app/PlatformAddresses.h"
#include "stats/StatisticsPing.h"
#include "tests/win/HttpTestServer.h"
#include "web/MachineIdentity.h"

namespace {

// The stand-in platform decodes every ping it receives (tools/stats_decoder.py, written from the
// protocol alone) and logs the fields it recovered with its verdict on the signature.
class StatisticsPingTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform.Available()) << "no stand-in platform: MORVANE_PLATFORM_SERVER names none";
        SetEnvironmentVariableW(kPlatformHostVariable, platform.HostAndPort().c_str());
    }
    void TearDown() override { SetEnvironmentVariableW(kPlatformHostVariable, nullptr); }

    // The log line of the ping whose type is the given one, once it has arrived.
    std::string WaitForPing(const std::string& type) {
        std::string key = "\"type\": \"" + type + "\"";
        for (int i = 0; i < 100; ++i) {
            std::string log = platform.Log();
            size_t at = log.find(key);
            if (at != std::string::npos) {
                size_t begin = log.rfind('\n', at);
                size_t end = log.find('\n', at);
                return log.substr(begin == std::string::npos ? 0 : begin + 1, end - (begin == std::string::npos ? 0 : begin + 1));
            }
            Sleep(100);
        }
        return {};
    }

    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    HttpTestServer platform{L"MORVANE_PLATFORM_SERVER"};
};

TEST_F(StatisticsPingTest, TheReceiverRecoversEveryFieldAndAcceptsTheSignature) {
    std::string machine = Narrow(GetMacAddress());
    SendStatisticsPing(L"zc4711", L"mrvn", L"install", false);
    std::string line = WaitForPing("install");
    ASSERT_FALSE(line.empty()) << platform.Log();
    EXPECT_NE(line.find("\"signature_valid\": true"), std::string::npos) << line;
    EXPECT_NE(line.find("\"from\": \"4711\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"version\": \"mrvn\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"machine\": \"" + machine + "\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"path\": \"/count.do\""), std::string::npos) << line;
}

TEST_F(StatisticsPingTest, AsynchronousPingsArriveThroughADownloadJob) {
    SendStatisticsPing(L"ZC99", L"mrvn", L"quietstart", true);
    std::string line = WaitForPing("quietstart");
    ASSERT_FALSE(line.empty()) << platform.Log();
    EXPECT_NE(line.find("\"signature_valid\": true"), std::string::npos) << line;
    EXPECT_NE(line.find("\"from\": \"ZC99\""), std::string::npos) << line;
}

TEST_F(StatisticsPingTest, AServerThatNeverAnswersHoldsASynchronousPingAFewSecondsAtMost) {
    // The HTTP test server reads a ping and then keeps silent, or misbehaves as planned.
    HttpTestServer hostile;
    REQUIRE_TEST_SERVER(hostile);
    SetEnvironmentVariableW(kPlatformHostVariable, hostile.HostAndPort().c_str());
    int before = hostile.Requests("/count.do");
    DWORD start = GetTickCount();
    SendStatisticsPing(L"abc", L"mrvn", L"install", false);
    EXPECT_LT(GetTickCount() - start, 8000u);
    EXPECT_EQ(hostile.Requests("/count.do"), before + 1) << "the ping went out";
}

TEST(ScrambleQuery, ShiftsReversesAndEscapes) {
    // base64("ab?") = "YWI/": reversed "/IWY", shifted "/JXZ", escaped "%2FJXZ".
    EXPECT_EQ(ScrambleQuery(L"ab?"), L"%2FJXZ");
    // base64("a") = "YQ==": the padding leads after the reversal, escaped.
    EXPECT_EQ(ScrambleQuery(L"a"), L"%3D%3DRZ");
    // base64(">>>") = "Pj4+": "+" kept and escaped; "4" -> "5", "j" -> "k", "P" -> "Q".
    EXPECT_EQ(ScrambleQuery(L">>>"), L"%2B5kQ");
    // base64("zz") = "eno=": "o" -> "p", "n" -> "o", "e" -> "f".
    EXPECT_EQ(ScrambleQuery(L"zz"), L"%3Dpof");
}

TEST(ScrambleQuery, ThePingUrlGoesToTheStatisticsServer) {
    SetEnvironmentVariableW(kPlatformHostVariable, nullptr);
    std::wstring url = BuildStatisticsPingUrl(L"abc", L"mrvn", L"start", L"00-00-00-00-00-00", L"1700000000");
    EXPECT_EQ(url.rfind(L"http://stat.kiv.example/count.do?sc=", 0), 0u) << url;
}

} // namespace
