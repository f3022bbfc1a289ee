#pragma once
#include <string>

// A URL may carry its own form body: with no post data, the text after the first "|" of the URL
// becomes the post data and the URL ends before the "|".
void SplitBodyFromUrl(std::wstring& url, std::wstring& postData);
