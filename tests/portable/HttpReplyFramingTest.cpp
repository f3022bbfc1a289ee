/*
 * Checks how HTTP replies are framed as they arrive in pieces. AdvanceReply is called on the
 * growing buffer after each block and says whether the reply is complete, a redirect, malformed or
 * still incomplete. ReplyFraming carries the status code, location and until-close state between
 * those calls. CompletedBody then slices the body out of the buffer, and BodyAtClose decides what
 * counts as the body once the peer has closed. A table of replies must end the same way at three
 * block sizes; further tests cover redirects, outgoing request bytes and the limits on header and
 * chunk-line length.
 */
#include <gtest/gtest.h>

#include "net/HttpReplyFraming.h"

namespace {

// How a simulated exchange ends: one of AdvanceReply's three final answers, or a close by the
// peer, with or without a body accepted by BodyAtClose.
enum class End { Complete, Redirect, Malformed, ClosedWithBody, ClosedWithout };

struct Outcome {
    End end = End::ClosedWithout;
    // Stays −1 until the framing reports a status code.
    int status = -1;
    std::string body;
    std::string location;
};

// Feeds the reply in blocks of blockSize bytes, as the receive loop does, then lets the peer close.
Outcome Receive(const std::string& reply, size_t blockSize) {
    ReplyFraming framing;
    std::string received;
    Outcome outcome;
    // The whole buffer received so far is passed on every call, so AdvanceReply must give the same
    // answer however the bytes were split. The loop stops at the first final answer.
    for (size_t at = 0; at < reply.size(); at += blockSize) {
        received += reply.substr(at, blockSize);
        ReplyProgress progress = AdvanceReply(received, framing);
        // Copied after every block, so outcomes that end without a final answer still show the
        // last status seen.
        outcome.status = framing.statusCode;
        if (progress == ReplyProgress::Complete) {
            outcome.end = End::Complete;
            outcome.body = std::string(CompletedBody(received, framing));
            return outcome;
        }
        if (progress == ReplyProgress::Redirect) {
            outcome.end = End::Redirect;
            outcome.location = framing.location;
            return outcome;
        }
        if (progress == ReplyProgress::Malformed) {
            outcome.end = End::Malformed;
            return outcome;
        }
    }
    // Reaching this point means every byte arrived without a final answer and the peer closes.
    // Only now may a body framed by the close be accepted; otherwise the outcome stays
    // ClosedWithout with an empty body.
    std::string_view body;
    if (BodyAtClose(received, framing, body)) {
        outcome.end = End::ClosedWithBody;
        outcome.body = std::string(body);
    }
    return outcome;
}

struct Case {
    const char* name;
    std::string reply;
    End end;
    int status;
    std::string body;
};

// Wraps the status and header lines in an HTTP/1.1 status line and the blank line that ends the
// header block.
std::string Head(const std::string& lines) { return "HTTP/1.1 " + lines + "\r\n\r\n"; }

TEST(HttpReplyFraming, DecidesEveryReplyTheSameWayWhateverTheBlockSize) {
    const std::string chunkData(26, 'z');
    // The chunk size 1a is hex for 26, the length of chunkData. A status of −1 means none was
    // reported, as when the header block never ends or the reply is HTTP/1.0. A zero
    // Content-Length and a 302 without Location both fall through to ClosedWithout.
    const Case cases[] = {
        {"content length", Head("200 OK\r\nContent-Length: 5") + "hello", End::Complete, 200, "hello"},
        {"extra bytes are not body", Head("200 OK\r\nContent-Length: 3") + "hello", End::Complete, 200, "hel"},
        {"404 with a body", Head("404 Not Found\r\nContent-Length: 4") + "gone", End::Complete, 404, "gone"},
        {"single chunk 1a", Head("200 OK\r\nTransfer-Encoding: chunked") + "1a\r\n" + chunkData + "\r\n0\r\n\r\n",
         End::Complete, 200, chunkData},
        {"chunk cut short", Head("200 OK") + "1a\r\n" + chunkData + "\r\n0\r\n", End::ClosedWithout, 200, ""},
        {"HTTP/1.0 never sets the status", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", End::Complete, -1, "ok"},
        {"connection close frames the body", Head("200 OK\r\nConnection: close") + "<p>all of it</p>",
         End::ClosedWithBody, 200, "<p>all of it</p>"},
        {"connection close, lower case", Head("200 OK\r\nConnection: Close") + "<p>x\r\ny</p>", End::ClosedWithBody,
         200, "<p>x\r\ny</p>"},
        {"connection close, empty body", Head("200 OK\r\nConnection: close"), End::ClosedWithBody, 200, ""},
        {"content length 0 never completes", Head("200 OK\r\nContent-Length: 0"), End::ClosedWithout, 200, ""},
        {"no length at all", Head("200 OK") + "<p>x", End::ClosedWithout, 200, ""},
        {"negative length", Head("200 OK\r\nContent-Length: -5") + "hello", End::Malformed, 200, ""},
        {"huge length", Head("200 OK\r\nContent-Length: 99999999999999999999") + "x", End::Malformed, 200, ""},
        {"chunk size overflows", Head("200 OK") + "ffffffffffffffffffff\r\nx", End::Malformed, 200, ""},
        {"length text in the body only", Head("200 OK\r\nConnection: close") + "<b>Content-Length: 1\r\n</b>",
         End::ClosedWithBody, 200, "<b>Content-Length: 1\r\n</b>"},
        {"302 without location", Head("302 Found\r\nContent-Length: 0"), End::ClosedWithout, 302, ""},
        {"location ignored on 200", Head("200 OK\r\nLocation: http://x/\r\nContent-Length: 2") + "ok", End::Complete,
         200, "ok"},
        {"headers never end", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n", End::ClosedWithout, -1, ""},
    };
    for (const Case& c : cases) {
        // Each reply is fed whole, one byte at a time, and in 7-byte blocks, which split status
        // lines, CRLF pairs and chunk sizes at varied points.
        for (size_t block : {c.reply.size(), size_t{1}, size_t{7}}) {
            if (block == 0) block = 1;
            Outcome got = Receive(c.reply, block);
            EXPECT_EQ(got.end, c.end) << c.name << ", block " << block;
            EXPECT_EQ(got.status, c.status) << c.name << ", block " << block;
            EXPECT_EQ(got.body, c.body) << c.name << ", block " << block;
        }
    }
}

TEST(HttpReplyFraming, RedirectsCarryTheirLocation) {
    for (const char* status : {"301 Moved Permanently", "302 Found"}) {
        // Blocks of 5 bytes split the Location header across calls, yet the full address, query
        // included, is reported.
        Outcome got = Receive(Head(std::string(status) + "\r\nLocation: http://127.0.0.1:9/next?a=1\r\nContent-Length: 0"), 5);
        EXPECT_EQ(got.end, End::Redirect) << status;
        EXPECT_EQ(got.location, "http://127.0.0.1:9/next?a=1") << status;
    }
}

TEST(HttpReplyFraming, RequestBytes) {
    const std::string agent =
        "User-Agent: Mozilla/5.0 (Windows NT 5.1) AppleWebKit/537.31 (KHTML, like Gecko) Chrome/26.0.1410.64 "
        "Safari/537.31\r\n";
    // With no body the request is a GET; with one it becomes a POST carrying Content-Length, here
    // 7 for a=1&b=2. The request line holds the whole URL, and Host holds the separate host
    // argument.
    EXPECT_EQ(BuildSocketRequest("http://127.0.0.1:8080/a?b=1", "127.0.0.1", ""),
              "GET http://127.0.0.1:8080/a?b=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n" + agent +
                  "Connection: Keep-Alive\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n");
    EXPECT_EQ(BuildSocketRequest("http://h/p", "h", "a=1&b=2"),
              "POST http://h/p HTTP/1.1\r\nHost: h\r\nAccept: */*\r\n" + agent +
                  "Connection: Keep-Alive\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                  "Content-Length: 7\r\n\r\na=1&b=2");
}

} // namespace

namespace {

TEST(HttpReplyFraming, EndlessOrHugeHeadersAndBodiesStayBounded) {
    // Headers that never end are malformed once longer than any real header block.
    ReplyFraming framing;
    // A status line followed by kMaxReplyHeader bytes with no blank line is malformed at once,
    // rather than waiting for more data.
    std::string endless = "HTTP/1.1 200 OK\r\n" + std::string(kMaxReplyHeader, 'x');
    EXPECT_EQ(AdvanceReply(endless, framing), ReplyProgress::Malformed);

    // A body without a length whose start is no chunk-size line: decided without waiting for a line end.
    ReplyFraming closeFraming;
    // This reply has Connection: close and kMaxChunkLine bytes that do not start with a chunk
    // size. It keeps reading, marks the body as running until close, and takes all those bytes as
    // the body once the peer closes.
    std::string binary = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(kMaxChunkLine, 'g');
    EXPECT_EQ(AdvanceReply(binary, closeFraming), ReplyProgress::ReadOn);
    EXPECT_TRUE(closeFraming.untilClose);
    std::string_view body;
    EXPECT_TRUE(BodyAtClose(binary, closeFraming, body));
    EXPECT_EQ(body.size(), kMaxChunkLine);
}

} // namespace
