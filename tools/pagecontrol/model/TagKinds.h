#pragma once
// How the parser, the text queries and the layout treat each tag (lower-case names).
#include <string_view>

namespace pagemodel {

// Never has children: <br>, <img>, <input>, <meta>, ...
bool IsVoidElement(std::wstring_view tag);
// Its content is text up to its own end tag: <script>, <style>, <noscript>, and <title> and
// <textarea>, whose content has its character references decoded.
bool IsRawTextElement(std::wstring_view tag);
bool DecodesRawText(std::wstring_view tag);
// Starts and ends a line of its own.
bool IsBlockElement(std::wstring_view tag);
// Never drawn and left out of innerText: <head>, <script>, <style>, <title>, ...
bool IsUnrenderedElement(std::wstring_view tag);
// Its start tag closes an open <p>, as in browsers.
bool ClosesParagraph(std::wstring_view tag);
bool IsHeading(std::wstring_view tag);
bool IsTableCell(std::wstring_view tag);

}  // namespace pagemodel
