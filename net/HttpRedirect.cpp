/*
 * Helpers for following redirects by hand: they classify a status, read it from a sent request,
 * and resolve the Location against the URL that answered.
 */
#include "net/HttpRedirect.h"

bool IsRedirectStatus(DWORD status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool RedirectDropsTheBody(DWORD status) { return status == 301 || status == 302 || status == 303; }

DWORD RequestStatus(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof(status);
    // HTTP_QUERY_FLAG_NUMBER makes the call return the code as a DWORD instead of text.
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) return 0;
    return status;
}

std::wstring RedirectTarget(HINTERNET request, const std::wstring& current) {
    wchar_t location[INTERNET_MAX_URL_LENGTH + 1] = {};
    // The size is in bytes and leaves one wchar_t free, so the zeroed array stays NUL-terminated.
    DWORD size = INTERNET_MAX_URL_LENGTH * sizeof(wchar_t);
    if (!HttpQueryInfoW(request, HTTP_QUERY_LOCATION, location, &size, nullptr) || size == 0) return {};
    wchar_t combined[INTERNET_MAX_URL_LENGTH + 1] = {};
    // Unlike the size above, this one is in characters.
    DWORD length = INTERNET_MAX_URL_LENGTH;
    // ICU_NO_ENCODE: the Location is sent as the server wrote it.
    if (!InternetCombineUrlW(current.c_str(), location, combined, &length, ICU_NO_ENCODE)) return {};
    return std::wstring(combined, length);
}
