#pragma once
// The heartbeat's request address, built without Windows: the main site's address with the
// heartbeat query of one player, the ids percent-encoded so that no page text can add parameters.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The platform's servers take heartbeat addresses of at most this many characters.
inline constexpr size_t kHeartbeatAddressLimit = 119;

// mainSite + "/?m=game&c=heartbeat&userid=U&g_id=G&f_id=F&type=cs" with U, G and F the encoded
// ids (bytes in the ANSI code page). Nothing when the address would be longer than the limit.
std::optional<std::string> HeartbeatAddress(std::string_view mainSite, std::string_view userId,
                                            std::string_view gameId, std::string_view fId);
