/*
 * Builds the heartbeat address as one string: the main site, then the fixed query with the three
 * ids percent-encoded. Nothing is returned when the result would exceed the limit.
 */
#include "game/HeartbeatAddress.h"

#include "net/PercentCoding.h"

std::optional<std::string> HeartbeatAddress(std::string_view mainSite, std::string_view userId,
                                            std::string_view gameId, std::string_view fId) {
    // Each id can triple in length when encoded: refuse long ones before encoding anything.
    if (mainSite.size() + userId.size() + gameId.size() + fId.size() > kHeartbeatAddressLimit) return std::nullopt;
    std::string address(mainSite);
    address += "/?m=game&c=heartbeat&userid=";
    address += PercentEncodeBytes(userId);
    address += "&g_id=";
    address += PercentEncodeBytes(gameId);
    address += "&f_id=";
    address += PercentEncodeBytes(fId);
    address += "&type=cs";
    // The early check only bounds the raw lengths. Encoding and the fixed query text can still
    // push the result past the limit, so this check decides.
    if (address.size() > kHeartbeatAddressLimit) return std::nullopt;
    return address;
}
