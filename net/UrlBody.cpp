/*
 * Moves the text after the first "|" into empty postData: "a|k=v" gives url "a" and "k=v".
 */
#include "net/UrlBody.h"

void SplitBodyFromUrl(std::wstring& url, std::wstring& postData) {
    if (!postData.empty()) return;
    size_t bar = url.find(L'|');
    if (bar == std::wstring::npos) return;
    postData = url.substr(bar + 1);
    url.resize(bar);
}
