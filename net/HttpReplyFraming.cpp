#include "net/HttpReplyFraming.h"

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kChunkTrailer = 7; // CR LF after the data, "0" CR LF, CR LF

// The text between a header's name and the end of its line, within the header block.
bool HeaderValue(std::string_view headers, std::string_view name, std::string_view& value) {
    size_t at = headers.find(name);
    if (at == std::string_view::npos) return false;
    size_t begin = at + name.size();
    size_t end = headers.find(kLineEnd, begin);
    if (end == std::string_view::npos) return false;
    value = headers.substr(begin, end - begin);
    return true;
}

// Leading blanks, an optional sign and decimal digits, as atoi reads them; false on overflow of
// kMaxReplyBody (which is then malformed) or when no digit is there.
bool ReadDecimal(std::string_view text, long long& value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') {
        value = 0;
        return true;
    }
    long long result = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        result = result * 10 + (text[i] - '0');
        if (result > kMaxReplyBody) return false;
    }
    value = negative ? -result : result;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class HexResult { None, Value, TooLarge };

// Reads a line as "%x" does: leading blanks, optional "0x", hexadecimal digits.
HexResult ReadHex(std::string_view text, long long& value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && HexDigit(text[i + 2]) >= 0) {
        i += 2;
    }
    if (i >= text.size() || HexDigit(text[i]) < 0) return HexResult::None;
    long long result = 0;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
        result = result * 16 + HexDigit(text[i]);
        if (result > kMaxReplyBody) return HexResult::TooLarge;
    }
    value = result;
    return HexResult::Value;
}

bool EqualsCloseIgnoringCase(std::string_view value) {
    // Compared over the length of the shorter of the two texts.
    constexpr std::string_view kClose = "CLOSE";
    size_t length = value.size() < kClose.size() ? value.size() : kClose.size();
    for (size_t i = 0; i < length; ++i) {
        char c = value[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kClose[i]) return false;
    }
    return true;
}

bool ClosesConnection(std::string_view headers) {
    std::string_view connection;
    return HeaderValue(headers, "Connection: ", connection) && EqualsCloseIgnoringCase(connection);
}

void ReadStatus(std::string_view headers, ReplyFraming& framing) {
    constexpr std::string_view kStatus = "HTTP/1.1 ";
    size_t at = headers.find(kStatus);
    if (at == std::string_view::npos) return;
    size_t begin = at + kStatus.size();
    size_t end = headers.find(' ', begin);
    if (end == std::string_view::npos) return;
    long long status = 0;
    if (ReadDecimal(headers.substr(begin, end - begin), status) && status >= 0 && status < 1000) {
        framing.statusCode = static_cast<int>(status);
    }
}

ReplyProgress Completion(std::string_view received, const ReplyFraming& framing) {
    if (framing.expectedLength >= 1 &&
        received.size() - framing.bodyStart >= static_cast<unsigned long long>(framing.expectedLength)) {
        return ReplyProgress::Complete;
    }
    return ReplyProgress::ReadOn;
}

} // namespace

std::string BuildSocketRequest(std::string_view url, std::string_view host, std::string_view postData) {
    std::string request = postData.empty() ? "GET " : "POST ";
    request += url;
    request += " HTTP/1.1\r\n";
    request += "Host: ";
    request += host;
    request += "\r\n";
    request += "Accept: */*\r\n";
    request += "User-Agent: Mozilla/5.0 (Windows NT 5.1) AppleWebKit/537.31 (KHTML, like Gecko) "
               "Chrome/26.0.1410.64 Safari/537.31\r\n";
    request += "Connection: Keep-Alive\r\n";
    request += "Content-Type: application/x-www-form-urlencoded\r\n";
    if (!postData.empty()) request += "Content-Length: " + std::to_string(postData.size()) + "\r\n";
    request += "\r\n";
    request += postData;
    return request;
}

ReplyProgress AdvanceReply(std::string_view received, ReplyFraming& framing) {
    if (framing.headerEnd == ReplyFraming::kUnknown) {
        size_t headerEnd = received.substr(0, kMaxReplyHeader + kHeaderEnd.size()).find(kHeaderEnd);
        if (headerEnd == std::string_view::npos) {
            return received.size() > kMaxReplyHeader ? ReplyProgress::Malformed : ReplyProgress::ReadOn;
        }
        framing.headerEnd = headerEnd;
        framing.bodyStart = headerEnd + kHeaderEnd.size();
    }
    if (framing.expectedLength != -1 && framing.statusCode != -1) return Completion(received, framing);
    // Header searches stay within the header block: a body that happens to contain
    // "Content-Length: " must not change the framing.
    std::string_view headers = received.substr(0, framing.headerEnd + kLineEnd.size());

    if (framing.statusCode == -1) ReadStatus(headers, framing);
    if ((framing.statusCode == 301 || framing.statusCode == 302) && framing.location.empty()) {
        std::string_view location;
        if (HeaderValue(headers, "Location: ", location)) framing.location = std::string(location);
    }
    if (!framing.location.empty()) return ReplyProgress::Redirect;

    if (framing.expectedLength == -1) {
        std::string_view length;
        if (HeaderValue(headers, "Content-Length: ", length)) {
            long long value = 0;
            if (!ReadDecimal(length, value) || value < 0) return ReplyProgress::Malformed;
            framing.expectedLength = value;
        }
    }
    if (framing.expectedLength == -1) {
        // A reply without a length may carry a single chunk: its size line starts the body. Until
        // that line is complete nothing more can be decided.
        std::string_view body = received.substr(framing.bodyStart);
        size_t lineEnd = body.substr(0, kMaxChunkLine).find(kLineEnd);
        if (lineEnd == std::string_view::npos && body.size() < kMaxChunkLine) return ReplyProgress::ReadOn;
        if (lineEnd == std::string_view::npos) lineEnd = body.size(); // no size line: not a chunk
        long long size = 0;
        HexResult hex = lineEnd < body.size() ? ReadHex(body.substr(0, lineEnd), size) : HexResult::None;
        if (hex == HexResult::TooLarge) return ReplyProgress::Malformed;
        if (hex == HexResult::Value) {
            framing.expectedLength = size + static_cast<long long>(kChunkTrailer);
            framing.bodyStart += lineEnd + kLineEnd.size();
            framing.chunked = true;
        }
    }
    if (framing.expectedLength == -1 && ClosesConnection(headers)) {
        // Framed by the end of the stream: the body is what arrives until the peer closes.
        framing.expectedLength = 0;
        framing.untilClose = true;
    }

    return Completion(received, framing);
}

std::string_view CompletedBody(std::string_view received, const ReplyFraming& framing) {
    size_t length = static_cast<size_t>(framing.expectedLength);
    if (framing.chunked) length -= kChunkTrailer; // hand over the chunk's data alone
    return received.substr(framing.bodyStart, length);
}

bool BodyAtClose(std::string_view received, const ReplyFraming& framing, std::string_view& body) {
    if (framing.bodyStart == ReplyFraming::kUnknown || framing.bodyStart > received.size()) return false;
    bool framedByClose = framing.untilClose;
    if (!framedByClose && framing.expectedLength == -1) {
        // The stream ended before the body's first line did: the header alone decides.
        size_t headerEnd = received.find(kHeaderEnd);
        framedByClose = headerEnd != std::string_view::npos &&
                        ClosesConnection(received.substr(0, headerEnd + kLineEnd.size()));
    }
    if (!framedByClose) return false;
    body = received.substr(framing.bodyStart);
    return true;
}
