#pragma once
// How the socket transport frames an HTTP reply: the request bytes it sends, and the decisions it
// takes over the bytes received so far (status, redirect, where the body starts, how long it is).
// Plain functions over byte strings, so that every rule is tested and fuzzed without a socket.
#include <cstddef>
#include <string>
#include <string_view>

// The request as one byte string: GET without post data, POST with it; the target in absolute form.
std::string BuildSocketRequest(std::string_view url, std::string_view host, std::string_view postData);

// What is known of the reply after the last block.
struct ReplyFraming {
    static constexpr size_t kUnknown = static_cast<size_t>(-1);

    int statusCode = -1;        // from "HTTP/1.1 nnn"; -1 until read
    std::string location;       // redirect target of a 301/302 reply
    long long expectedLength = -1; // bytes expected after bodyStart; -1 while unknown
    size_t headerEnd = kUnknown; // where the header block's closing empty line starts
    size_t bodyStart = kUnknown;
    bool chunked = false;       // a single chunk: its data is expectedLength - 7 bytes
    bool untilClose = false;    // "Connection: close" without a length: the body ends with the stream
};

enum class ReplyProgress {
    ReadOn,    // wait for more bytes
    Redirect,  // a 301/302 with a location: start a new cycle there
    Complete,  // the expected bytes are there
    Malformed, // a length that cannot be right: fail the cycle now
};

// Largest reply body the transport accepts; anything announcing more is malformed.
constexpr long long kMaxReplyBody = 512ll * 1024 * 1024;
// Largest header block; a reply whose headers run on longer is malformed.
constexpr size_t kMaxReplyHeader = 64 * 1024;
// A single chunk's size line ends within this many bytes of the body's start, or there is none.
constexpr size_t kMaxChunkLine = 64;

// Takes in everything received so far (the whole reply from its first byte) and updates framing.
// Once the framing is decided, a call only compares lengths: the work per block stays constant.
ReplyProgress AdvanceReply(std::string_view received, ReplyFraming& framing);

// The body bytes of a reply that AdvanceReply found Complete.
std::string_view CompletedBody(std::string_view received, const ReplyFraming& framing);

// When the peer has closed: true and the body when the reply was framed by the end of the stream.
bool BodyAtClose(std::string_view received, const ReplyFraming& framing, std::string_view& body);
