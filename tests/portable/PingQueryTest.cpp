/*
 * Tests the ping helpers. PingChannel drops one leading lower-case zc. PingSignedText and
 * PingQuery join their arguments in a fixed order. ReverseAndShift reverses a string and moves
 * each ASCII digit or letter one step along the cycle 0-9, A-Z, a-z.
 */
#include <gtest/gtest.h>

#include "stats/PingQuery.h"

namespace {

TEST(PingQuery, ChannelDropsOnlyALowerCaseZcPrefix) {
    const struct {
        const wchar_t* from;
        const wchar_t* channel;
    } cases[] = {
        {L"zc1234", L"1234"}, {L"ZC1234", L"ZC1234"}, {L"Zc1234", L"Zc1234"}, {L"zczc1", L"zc1"},
        {L"abc", L"abc"},     {L"zc", L""},           {L"z", L"z"},           {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(PingChannel(c.from), c.channel) << c.from;
}

TEST(PingQuery, SignedTextAndQueryKeepTheirOrder) {
    // The five arguments are joined with no separator, and a fixed suffix follows. The query names
    // them type, from, version, sn, code and time in argument order.
    EXPECT_EQ(PingSignedText(L"1234", L"mrvn", L"start", L"02-FC-00-00-00-01", L"1700000000"),
              L"1234mrvnstart02-FC-00-00-00-011700000000tovrik^%&)!@*#");
    EXPECT_EQ(PingQuery(L"install", L"abc", L"mrvn", L"MDItRkM=", L"0123abcd", L"1700000000"),
              L"type=install&from=abc&version=mrvn&sn=MDItRkM=&code=0123abcd&time=1700000000");
}

TEST(PingQuery, ReverseAndShiftMovesLettersAndDigitsOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"z", "0"}, {"Z", "a"}, {"9", "A"}, {"A", "B"}, {"a", "b"}, {"0", "1"},
        {"+/=", "=/+"},                 // kept, and reversed
        {"ab+c/d==", "==e/d+cb"},       // the trailing padding comes first
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReverseAndShift(c.in), c.out) << c.in;
}

} // namespace
