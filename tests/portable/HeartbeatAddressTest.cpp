#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/HeartbeatAddress.h"

namespace {

constexpr char kSite[] = "http://www.kiv.example";

TEST(HeartbeatAddress, EncodesTheIdsAndRefusesLongAddresses) {
    const std::string longest = std::string(119 - std::string(kSite).size() - 48, '7');
    const struct {
        std::string user, game, f;
        std::optional<std::string> expected;
    } cases[] = {
        {"10086", "12", "3", std::string(kSite) + "/?m=game&c=heartbeat&userid=10086&g_id=12&f_id=3&type=cs"},
        {"", "", "", std::string(kSite) + "/?m=game&c=heartbeat&userid=&g_id=&f_id=&type=cs"},
        // A page's text cannot add parameters or break the address.
        {"1&type=x", "a b", "#/?", std::string(kSite) +
             "/?m=game&c=heartbeat&userid=1%26type%3Dx&g_id=a%20b&f_id=%23%2F%3F&type=cs"},
        // Code page bytes (张 in code page 936) are encoded byte by byte.
        {"\xD5\xC5", "1", "2", std::string(kSite) + "/?m=game&c=heartbeat&userid=%D5%C5&g_id=1&f_id=2&type=cs"},
        // Exactly at the limit, and one over it.
        {longest, "", "", std::string(kSite) + "/?m=game&c=heartbeat&userid=" + longest + "&g_id=&f_id=&type=cs"},
        {longest + "7", "", "", std::nullopt},
        // Short ids that grow over the limit once encoded.
        {std::string(20, '&'), std::string(15, ' '), "", std::nullopt},
        {std::string(4000, '1'), "1", "1", std::nullopt},
    };
    for (const auto& c : cases) {
        std::optional<std::string> address = HeartbeatAddress(kSite, c.user, c.game, c.f);
        EXPECT_EQ(address, c.expected) << c.user.size() << " " << c.user;
        if (address) EXPECT_LE(address->size(), kHeartbeatAddressLimit);
    }
}

} // namespace
