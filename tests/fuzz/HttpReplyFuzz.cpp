// Feeds arbitrary replies, in arbitrary block sizes, to the socket transport's framing rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/HttpReplyFraming.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks a block of 1 to 64 bytes: 70 gives 1 + 6 = 7.
    size_t block = 1 + data[0] % 64;
    std::string reply(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string received;
    ReplyFraming framing;
    // Each block is appended and framing advanced again, as pieces arrive from a socket.
    for (size_t at = 0; at < reply.size(); at += block) {
        received.append(reply, at, block);
        ReplyProgress progress = AdvanceReply(received, framing);
        if (progress == ReplyProgress::Complete) {
            std::string_view body = CompletedBody(received, framing);
            // The completed body must be a view that lies wholly inside received.
            if (body.data() < received.data() || body.data() + body.size() > received.data() + received.size()) {
                __builtin_trap();
            }
            return 0;
        }
        // Any progress other than ReadOn ends this input.
        if (progress != ReplyProgress::ReadOn) return 0;
    }
    std::string_view body;
    // The reply ran out before it was complete, so it is handled as ended by the connection
    // closing.
    BodyAtClose(received, framing, body);
    return 0;
}
