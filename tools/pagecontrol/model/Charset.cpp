// The declared character set, found the way browsers pre-scan a page before decoding it: only
// <meta> tags in the first bytes count, comments are skipped, and the value is read from charset=
// or from the content of an http-equiv="content-type".
#include "PageModel.h"

namespace pagemodel {
namespace {

// Only the first 1024 bytes are scanned; a <meta> after them is never seen.
constexpr std::size_t kPrescanBytes = 1024;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
// Lowering is ASCII-only; bytes above 0x7F pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string LowerCase(std::string_view text) {
    std::string lower;
    for (char c : text) lower.push_back(Lower(c));
    return lower;
}

// A charset name: letters, digits and - _ . : only, lower-case; empty for anything else.
std::string CharsetName(std::string_view value) {
    // Leading spaces and quotes are skipped, so charset="utf-8" inside a content value works. The
    // name stops at the first disallowed character, so "utf-8; x" gives "utf-8".
    std::size_t start = 0;
    while (start < value.size() && (IsSpace(value[start]) || value[start] == '"' || value[start] == '\'')) ++start;
    std::string name;
    for (std::size_t i = start; i < value.size(); ++i) {
        char c = Lower(value[i]);
        bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
        if (!allowed) break;
        name.push_back(c);
    }
    return name;
}

// "text/html; charset=gbk" -> "gbk".
std::string CharsetFromContent(std::string_view content) {
    std::string lower = LowerCase(content);
    std::size_t at = lower.find("charset");
    if (at == std::string::npos) return {};
    // 7 is the length of "charset". Spaces may come before the '='. Only the first "charset" in
    // the content is tried, and without an '=' after it the result is empty.
    std::size_t i = at + 7;
    while (i < lower.size() && IsSpace(lower[i])) ++i;
    if (i >= lower.size() || lower[i] != '=') return {};
    return CharsetName(std::string_view(lower).substr(i + 1));
}

class MetaScanner {
public:
    explicit MetaScanner(std::string_view bytes) : in_(bytes) {}

    std::string Find() {
        while (pos_ < in_.size()) {
            std::size_t lt = in_.find('<', pos_);
            if (lt == std::string_view::npos) break;
            pos_ = lt;
            if (in_.substr(pos_, 4) == "<!--") {
                std::size_t end = in_.find("-->", pos_ + 4);
                // An unclosed comment ends the whole scan, so nothing after it counts.
                if (end == std::string_view::npos) break;
                pos_ = end + 3;
                continue;
            }
            // The tag name must be followed by a space or '/', so "<metadata" is passed over, and
            // so is a bare "<meta>".
            if (LowerCase(in_.substr(pos_, 5)) == "<meta" && pos_ + 5 < in_.size() &&
                (IsSpace(in_[pos_ + 5]) || in_[pos_ + 5] == '/')) {
                pos_ += 5;
                std::string charset = ReadMeta();
                // A <meta> without a usable charset does not end the scan; the search goes on from
                // after its attributes.
                if (!charset.empty()) return charset;
                continue;
            }
            ++pos_;
        }
        return {};
    }

private:
    std::string ReadMeta() {
        std::string charset, content;
        bool contentType = false;
        for (;;) {
            while (pos_ < in_.size() && (IsSpace(in_[pos_]) || in_[pos_] == '/')) ++pos_;
            if (pos_ >= in_.size() || in_[pos_] == '>') break;
            // The post-increment always consumes at least one character, even a stray '=', so the
            // loop cannot stall.
            std::size_t nameStart = pos_++;
            while (pos_ < in_.size() && !IsSpace(in_[pos_]) && in_[pos_] != '=' && in_[pos_] != '>' &&
                   in_[pos_] != '/')
                ++pos_;
            std::string name = LowerCase(in_.substr(nameStart, pos_ - nameStart));
            while (pos_ < in_.size() && IsSpace(in_[pos_])) ++pos_;
            std::string_view value;
            if (pos_ < in_.size() && in_[pos_] == '=') {
                ++pos_;
                while (pos_ < in_.size() && IsSpace(in_[pos_])) ++pos_;
                if (pos_ < in_.size() && (in_[pos_] == '"' || in_[pos_] == '\'')) {
                    char quote = in_[pos_++];
                    std::size_t end = in_.find(quote, pos_);
                    // An unclosed quote takes the rest of the scanned bytes as the value.
                    if (end == std::string_view::npos) end = in_.size();
                    value = in_.substr(pos_, end - pos_);
                    pos_ = end < in_.size() ? end + 1 : end;
                } else {
                    std::size_t start = pos_;
                    while (pos_ < in_.size() && !IsSpace(in_[pos_]) && in_[pos_] != '>') ++pos_;
                    value = in_.substr(start, pos_ - start);
                }
            }
            // The first charset and the first content attribute win, while the last http-equiv
            // decides whether the tag is a content-type.
            if (name == "charset" && charset.empty()) charset = CharsetName(value);
            if (name == "content" && content.empty()) content = std::string(value);
            if (name == "http-equiv") contentType = LowerCase(value) == "content-type";
        }
        // A charset attribute beats content whatever their order, and content counts only when
        // http-equiv is content-type.
        if (!charset.empty()) return charset;
        return contentType ? CharsetFromContent(content) : std::string();
    }

    std::string_view in_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string DeclaredCharset(std::string_view bytes) {
    // substr leaves shorter input whole. A tag that runs past byte 1024 is cut there, and its
    // attributes read as ending at the cut.
    return MetaScanner(bytes.substr(0, kPrescanBytes)).Find();
}

}  // namespace pagemodel
