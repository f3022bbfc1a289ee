#pragma once
// Reads the player's name from the portal page: the text of its span element whose id is "usr".
#include <windows.h>
#include <exdisp.h>

#include <optional>
#include <string>

// The innerText of the first "span" element, in document order, whose "id" attribute is exactly
// "usr". Nothing when the browser shows no document, the document has no such span, or walking it
// fails.
std::optional<std::wstring> ReadUserSpanText(IWebBrowser2* browser);
