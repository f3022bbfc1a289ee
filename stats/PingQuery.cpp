/*
 * Builds the plain texts of the statistics ping: the channel with its prefix stripped, the
 * concatenation that is digested as the signature, the query string, and the reversed, shifted
 * Base64 text.
 */
#include "stats/PingQuery.h"

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

} // namespace

std::wstring PingChannel(std::wstring_view from) {
    // The prefix is removed only once and only in lower case: "zczcx" becomes "zcx", and "ZCx" is
    // kept whole.
    if (from.substr(0, 2) == L"zc") from.remove_prefix(2);
    return std::wstring(from);
}

std::wstring PingSignedText(std::wstring_view channel, std::wstring_view version, std::wstring_view type,
                            std::wstring_view machine, std::wstring_view time) {
    std::wstring text;
    for (std::wstring_view part : {channel, version, type, machine, time}) text += part;
    text += kPingSalt;
    return text;
}

std::wstring PingQuery(std::wstring_view type, std::wstring_view channel, std::wstring_view version,
                       std::wstring_view sn, std::wstring_view code, std::wstring_view time) {
    std::wstring query = L"type=";
    query += type;
    query += L"&from=";
    query += channel;
    query += L"&version=";
    query += version;
    query += L"&sn=";
    query += sn;
    query += L"&code=";
    query += code;
    query += L"&time=";
    query += time;
    return query;
}

std::string ReverseAndShift(std::string_view base64) {
    std::string shifted(base64.rbegin(), base64.rend());
    for (char& c : shifted) {
        size_t at = kAlphabet.find(c);
        // Characters outside the alphabet are left as they are, and the modulo wraps the last
        // index back to the first; for example 'Z' at index 25 becomes 'a' at 26.
        if (at != std::string_view::npos) c = kAlphabet[(at + 1) % kAlphabet.size()];
    }
    return shifted;
}
