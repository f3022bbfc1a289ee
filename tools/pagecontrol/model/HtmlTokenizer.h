#pragma once
// Splits markup into start tags, end tags and text. Comments, doctypes and processing
// instructions are skipped. The content of a raw-text element (<script>, <style>, <title>, ...)
// travels with its start tag, and its end tag is consumed with it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pagemodel {

struct Token {
    enum class Kind { StartTag, EndTag, Text };
    Kind kind = Kind::Text;
    std::wstring name;  // tags: lower-case
    std::vector<std::pair<std::wstring, std::wstring>> attributes;  // start tags: first of each name
    std::wstring text;  // text, or the content of a raw-text element
};

class HtmlTokenizer {
public:
    // The input is expected with line ends normalised to '\n' and without NUL characters.
    explicit HtmlTokenizer(std::wstring_view input) : in_(input) {}
    // False at the end of the input. A tag cut off by the end of the input is dropped.
    bool Next(Token& token);

private:
    bool StartsMarkup(std::size_t at) const;
    void SkipComment();
    void SkipTo(wchar_t end);
    bool ReadTag(Token& token, bool endTag);
    bool ReadAttributes(Token& token);
    void ReadRawText(Token& token);
    void ReadText(Token& token);

    std::wstring_view in_;
    std::size_t pos_ = 0;
};

}  // namespace pagemodel
