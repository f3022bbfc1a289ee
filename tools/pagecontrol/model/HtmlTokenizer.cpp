/*
 * Each call to Next pulls one token from a view of the input, moving pos_ forward through it. Next
 * acts on the character after a '<' that StartsMarkup accepts: comments and declarations are
 * skipped, tags go through ReadTag and ReadAttributes, and everything else becomes text through
 * ReadText. The content of a raw-text element is read by ReadRawText straight after its start tag.
 * The input is held as a string_view, so it must outlive the tokenizer.
 */
#include "HtmlTokenizer.h"

#include "CharacterReferences.h"
#include "HtmlText.h"
#include "TagKinds.h"

namespace pagemodel {
namespace {

// More attributes on one tag are dropped: the duplicate check is linear in their number.
constexpr std::size_t kMaxAttributes = 64;

// This also ends attribute names, so "<br/>" reads the name br and then skips the slash.
bool EndsTagName(wchar_t c) { return IsHtmlSpace(c) || c == L'/' || c == L'>'; }

}  // namespace

bool HtmlTokenizer::Next(Token& token) {
    // Only name, text and attributes are reset here; kind is set by whichever reader produces the
    // token.
    token.attributes.clear();
    token.text.clear();
    token.name.clear();
    while (pos_ < in_.size()) {
        if (!StartsMarkup(pos_)) {
            ReadText(token);
            return true;
        }
        // StartsMarkup has already checked that pos_ + 1 is inside the input, and for '/' also
        // pos_ + 2, so these reads stay in range.
        wchar_t next = in_[pos_ + 1];
        if (next == L'!') {
            SkipComment();
        } else if (next == L'?') {
            SkipTo(L'>');
        } else if (next == L'/') {
            if (IsAsciiAlpha(in_[pos_ + 2])) {
                pos_ += 2;
                if (ReadTag(token, true)) return true;
            } else {
                SkipTo(L'>');  // "</>" and "</ junk>" vanish
            }
        } else {
            pos_ += 1;
            if (ReadTag(token, false)) return true;
        }
    }
    return false;
}

bool HtmlTokenizer::StartsMarkup(std::size_t at) const {
    if (in_[at] != L'<' || at + 1 >= in_.size()) return false;
    wchar_t next = in_[at + 1];
    if (next == L'/') return at + 2 < in_.size();
    return IsAsciiAlpha(next) || next == L'!' || next == L'?';
}

void HtmlTokenizer::SkipComment() {
    std::wstring_view rest = in_.substr(pos_);
    if (rest.substr(0, 4) != L"<!--") {
        SkipTo(L'>');  // <!DOCTYPE ...> and other declarations
        return;
    }
    // "<!-->" and "<!--->" are complete (empty) comments; an unterminated one runs to the end.
    if (rest.substr(4, 1) == L">") {
        pos_ += 5;
        return;
    }
    if (rest.substr(4, 2) == L"->") {
        pos_ += 6;
        return;
    }
    std::size_t end = rest.find(L"-->", 4);
    // end is an offset into rest, hence pos_ + end + 3 to land just after "-->".
    pos_ = end == std::wstring_view::npos ? in_.size() : pos_ + end + 3;
}

void HtmlTokenizer::SkipTo(wchar_t end) {
    std::size_t at = in_.find(end, pos_);
    pos_ = at == std::wstring_view::npos ? in_.size() : at + 1;
}

bool HtmlTokenizer::ReadTag(Token& token, bool endTag) {
    std::size_t start = pos_;
    while (pos_ < in_.size() && !EndsTagName(in_[pos_])) ++pos_;
    token.name = AsciiLowerCase(in_.substr(start, pos_ - start));
    token.kind = endTag ? Token::Kind::EndTag : Token::Kind::StartTag;
    // A tag cut off by the end of the input consumes everything that is left, so Next then returns
    // false.
    if (!ReadAttributes(token)) {
        pos_ = in_.size();
        return false;
    }
    if (endTag) {
        // The attributes of an end tag are parsed only to find its '>'; they are then dropped.
        token.attributes.clear();
    } else if (IsRawTextElement(token.name)) {
        ReadRawText(token);
    }
    return true;
}

// Reads attributes up to and including the '>'; false when the input ends first.
bool HtmlTokenizer::ReadAttributes(Token& token) {
    for (;;) {
        while (pos_ < in_.size() && (IsHtmlSpace(in_[pos_]) || in_[pos_] == L'/')) ++pos_;
        if (pos_ >= in_.size()) return false;
        if (in_[pos_] == L'>') {
            ++pos_;
            return true;
        }
        // A '=' first is part of the name, as in browsers.
        std::size_t nameStart = pos_++;
        while (pos_ < in_.size() && !EndsTagName(in_[pos_]) && in_[pos_] != L'=') ++pos_;
        std::wstring name = AsciiLowerCase(in_.substr(nameStart, pos_ - nameStart));
        while (pos_ < in_.size() && IsHtmlSpace(in_[pos_])) ++pos_;
        std::wstring value;
        if (pos_ < in_.size() && in_[pos_] == L'=') {
            ++pos_;
            while (pos_ < in_.size() && IsHtmlSpace(in_[pos_])) ++pos_;
            if (pos_ >= in_.size()) return false;
            std::wstring_view raw;
            wchar_t quote = in_[pos_];
            if (quote == L'"' || quote == L'\'') {
                std::size_t end = in_.find(quote, pos_ + 1);
                // An unclosed quote makes the whole rest of the input part of the dropped tag.
                if (end == std::wstring_view::npos) return false;
                raw = in_.substr(pos_ + 1, end - pos_ - 1);
                pos_ = end + 1;
            } else {
                std::size_t valueStart = pos_;
                while (pos_ < in_.size() && !IsHtmlSpace(in_[pos_]) && in_[pos_] != L'>') ++pos_;
                raw = in_.substr(valueStart, pos_ - valueStart);
            }
            AppendDecoded(value, raw, true);
        }
        // Past kMaxAttributes, attributes are still parsed so that pos_ moves past them, but they
        // are not kept.
        if (token.attributes.size() >= kMaxAttributes) continue;
        bool duplicate = false;
        // A repeated name keeps its first value; the comparison is on the lower-cased names.
        for (const auto& attribute : token.attributes) duplicate = duplicate || attribute.first == name;
        if (!duplicate) token.attributes.emplace_back(std::move(name), std::move(value));
    }
}

// The content up to "</name" followed by white space, '/', '>' or the end; an unterminated
// element takes the rest of the input, as in browsers.
void HtmlTokenizer::ReadRawText(Token& token) {
    std::size_t start = pos_;
    std::size_t end = in_.size();
    // Each "</" is tested in turn. For script, "</SCRIPT >" matches, and so does "</script" at the
    // very end; "</scripts>" does not, because the next character must end a tag name.
    for (std::size_t at = in_.find(L"</", pos_); at != std::wstring_view::npos; at = in_.find(L"</", at + 2)) {
        std::size_t after = at + 2 + token.name.size();
        if (after <= in_.size() && EqualsIgnoringAsciiCase(in_.substr(at + 2, token.name.size()), token.name) &&
            (after == in_.size() || EndsTagName(in_[after]))) {
            end = at;
            break;
        }
    }
    std::wstring_view raw = in_.substr(start, end - start);
    if (DecodesRawText(token.name)) {
        AppendDecoded(token.text, raw, false);
    } else {
        token.text.assign(raw);
    }
    // pos_ stops at the matching "</" and SkipTo consumes the end tag through its '>'. With no
    // match, pos_ is already at the end.
    pos_ = end;
    if (pos_ < in_.size()) SkipTo(L'>');
}

void HtmlTokenizer::ReadText(Token& token) {
    std::size_t start = pos_;
    // The search starts one past pos_ because the character at pos_ is either text or a '<' that
    // StartsMarkup rejected, so it belongs to the text. For example, "a < b<p>" yields the text "a
    // < b".
    pos_ = in_.find(L'<', pos_ + 1);
    while (pos_ != std::wstring_view::npos && !StartsMarkup(pos_)) pos_ = in_.find(L'<', pos_ + 1);
    if (pos_ == std::wstring_view::npos) pos_ = in_.size();
    token.kind = Token::Kind::Text;
    AppendDecoded(token.text, in_.substr(start, pos_ - start), false);
}

}  // namespace pagemodel
