// The heartbeat against the stand-in platform, which answers each user id as the test told it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "game/Heartbeat.h"
#include "net/HttpClient.h"
#include "tests/win/HttpTestServer.h"
#include "tests/win/TestSupport.h"

namespace {

constexpr DWORD kTestPeriodMs = 150;

class HeartbeatTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Available()) << "no stand-in platform: MORVANE_PLATFORM_SERVER names none";
        SetEnvironmentVariableW(L"KIV_PLATFORM_HOST", server.HostAndPort().c_str());
        CHeartbeat::SetPeriodForTests(kTestPeriodMs);
        // Short ids: the whole address must stay within its limit.
        static int tests = 0;
        user = "hb" + std::to_string(++tests) + "-" + std::to_string(GetTickCount() % 100000);
        // WinInet starts threads of its own on its first use and keeps them: count after that.
        SetReply("1");
        Pump(300);
        threadsBefore = ThreadsOfThisProcess();
    }
    void TearDown() override {
        CHeartbeat::SetPeriodForTests(0);
        SetEnvironmentVariableW(L"KIV_PLATFORM_HOST", nullptr);
    }

    // Tells the stand-in platform what to answer this test's user.
    void SetReply(const std::string& reply) {
        CHttpClient client;
        std::wstring text;
        std::wstring target = L"/cs/heartbeat-reply?userid=" + std::wstring(user.begin(), user.end()) +
                              L"&reply=" + std::wstring(reply.begin(), reply.end());
        ASSERT_EQ(client.Get(server.Url(target), text), CHttpClient::kOk);
        ASSERT_EQ(text, L"ok");
    }

    // Heartbeats of this test's user (the reply settings carry no "type").
    int Beats() const { return server.LinesWith("\"type\": [\"cs\"], \"userid\": [\"" + user + "\"]"); }

    // The worker and the exchange threads it started are all gone.
    bool NoThreadLeft() {
        return PumpUntil([&] { return ThreadsOfThisProcess() <= threadsBefore; }, 5000);
    }

    HttpTestServer server{L"MORVANE_PLATFORM_SERVER"};
    std::string user;
    int threadsBefore = 0;
};

TEST_F(HeartbeatTest, APositiveReplyKeepsItGoingAtThePeriodUntilStopped) {
    CHeartbeat heartbeat;
    ASSERT_TRUE(heartbeat.Start(user, "12", "3"));
    EXPECT_EQ(heartbeat.Address(), server.Url(L"/?m=game&c=heartbeat&userid=" + std::wstring(user.begin(), user.end()) +
                                              L"&g_id=12&f_id=3&type=cs"));
    ASSERT_TRUE(PumpUntil([&] { return Beats() >= 4; }, 10000));
    EXPECT_TRUE(heartbeat.Running());
    heartbeat.Stop();
    EXPECT_FALSE(heartbeat.Running());
    const int beats = Beats();
    Pump(3 * kTestPeriodMs);
    EXPECT_EQ(Beats(), beats);
    EXPECT_TRUE(NoThreadLeft());
}

TEST_F(HeartbeatTest, ANegativeOrEmptyReplyEndsIt) {
    for (const char* reply : {"0", "", "ok"}) {
        user += "x";
        SetReply(reply);
        CHeartbeat heartbeat;
        ASSERT_TRUE(heartbeat.Start(user, "12", "3")) << reply;
        EXPECT_TRUE(PumpUntil([&] { return !heartbeat.Running(); }, 10000)) << reply;
        Pump(3 * kTestPeriodMs);
        EXPECT_EQ(Beats(), 1) << "reply \"" << reply << "\"";
    }
    EXPECT_TRUE(NoThreadLeft());
}

TEST_F(HeartbeatTest, ARefusedConnectionEndsIt) {
    // Port 1 of the loopback address: nobody listens there.
    SetEnvironmentVariableW(L"KIV_PLATFORM_HOST", L"127.0.0.1:1");
    CHeartbeat heartbeat;
    ASSERT_TRUE(heartbeat.Start(user, "12", "3"));
    EXPECT_TRUE(PumpUntil([&] { return !heartbeat.Running(); }, 10000));
    EXPECT_TRUE(NoThreadLeft());
}

TEST_F(HeartbeatTest, IdsAreEncodedAndLongOnesRefused) {
    CHeartbeat heartbeat;
    const std::string odd = user + " a&b=c";
    user = odd;
    ASSERT_TRUE(heartbeat.Start(odd, "1 2", "3"));
    // The platform reads back exactly the ids it was given: no parameter was added or cut.
    EXPECT_TRUE(PumpUntil([&] { return Beats() >= 1; }, 10000));
    EXPECT_NE(server.Log().find("\"g_id\": [\"1 2\"]"), std::string::npos);
    heartbeat.Stop();

    const int beats = server.LinesWith("heartbeat&userid=");
    EXPECT_FALSE(heartbeat.Start(std::string(120, '1'), "12", "3"));
    EXPECT_FALSE(heartbeat.Running());
    Pump(300);
    EXPECT_EQ(server.LinesWith("heartbeat&userid="), beats);
    EXPECT_TRUE(NoThreadLeft());
}

TEST_F(HeartbeatTest, StopDuringTheWaitReturnsAtOnce) {
    CHeartbeat::SetPeriodForTests(0); // the full minute
    CHeartbeat heartbeat;
    ASSERT_TRUE(heartbeat.Start(user, "12", "3"));
    ASSERT_TRUE(PumpUntil([&] { return Beats() == 1; }, 10000));
    Pump(200); // into the wait
    const DWORD start = GetTickCount();
    heartbeat.Stop();
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_FALSE(heartbeat.Running());
    EXPECT_TRUE(NoThreadLeft());
}

TEST_F(HeartbeatTest, StartingAgainReplacesTheRunningOneAndTheDestructorStopsIt) {
    {
        CHeartbeat heartbeat;
        ASSERT_TRUE(heartbeat.Start(user, "12", "3"));
        ASSERT_TRUE(PumpUntil([&] { return Beats() >= 1; }, 10000));
        const std::string first = user;
        user += "again";
        ASSERT_TRUE(heartbeat.Start(user, "12", "3"));
        ASSERT_TRUE(PumpUntil([&] { return Beats() >= 3; }, 10000));
        // Only the new one beats on.
        const int firstBeats = server.LinesWith("\"type\": [\"cs\"], \"userid\": [\"" + first + "\"]");
        Pump(4 * kTestPeriodMs);
        EXPECT_EQ(server.LinesWith("\"type\": [\"cs\"], \"userid\": [\"" + first + "\"]"), firstBeats);
        EXPECT_LE(ThreadsOfThisProcess(), threadsBefore + 2); // the worker and at most one exchange
    }
    EXPECT_TRUE(NoThreadLeft());
}

} // namespace
