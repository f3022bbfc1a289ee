/*
 * Holds pure string rules with no shared state. SchemeLength decides whether a text is absolute.
 * SplitUrl cuts an absolute address into scheme, host and path with query. ResolveUrl combines
 * SplitUrl with NormalisePath to turn a link into an absolute address. The charset helpers lead
 * from a Content-Type value to a Windows code page, and IsScriptUrl picks out a "javascript:"
 * address.
 */
#include "tools/pagecontrol/NavigationRules.h"

#include <cctype>
#include <cwctype>

namespace pagecontrol {
namespace {

std::wstring Lower(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    return lower;
}

// The unsigned char cast keeps bytes above 127 from reaching tolower as negative values.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The length of a leading "scheme:" (letters, digits, + - . after a letter), or 0.
size_t SchemeLength(std::wstring_view url) {
    if (url.empty() || !std::iswalpha(url[0])) return 0;
    for (size_t i = 1; i < url.size(); ++i) {
        wchar_t c = url[i];
        if (c == L':') return i;
        if (!std::iswalnum(c) && c != L'+' && c != L'-' && c != L'.') return 0;
    }
    // No colon at all means no scheme.
    return 0;
}

// Removes "." and ".." segments of an absolute path.
std::wstring NormalisePath(std::wstring_view path) {
    // Expects a path that starts with '/'. Each segment keeps its leading slash: "/a/b/../c"
    // splits into "/a", "/b", "/..", "/c". "/.." cuts out back to its last slash, leaving "/a",
    // and the result is "/a/c".
    std::wstring out;
    size_t at = 0;
    while (at < path.size()) {
        // The search starts after at, so the slash that opens the current segment is not found
        // again.
        size_t slash = path.find(L'/', at + 1);
        std::wstring_view segment = path.substr(at, slash == std::wstring_view::npos ? std::wstring_view::npos : slash - at);
        at = slash == std::wstring_view::npos ? path.size() : slash;
        if (segment == L"/.") {
            // A trailing "." or ".." keeps the directory form: "/a/." gives "/a/", and "/a/b/.."
            // gives "/a/".
            if (at == path.size()) out += L'/';
        } else if (segment == L"/..") {
            size_t last = out.rfind(L'/');
            out.erase(last == std::wstring::npos ? 0 : last);
            if (at == path.size()) out += L'/';
        } else {
            out += segment;
        }
    }
    // ".." above the root can empty out; that is reported as "/".
    return out.empty() ? std::wstring(L"/") : out;
}

}  // namespace

UrlParts SplitUrl(std::wstring_view url) {
    UrlParts parts;
    size_t scheme = SchemeLength(url);
    // Without a scheme every part stays empty.
    if (scheme == 0) return parts;
    parts.scheme = Lower(url.substr(0, scheme));
    std::wstring_view rest = url.substr(scheme + 1);
    // An address without "//" (e.g. "mailto:x") has no host; all of it after the colon goes to
    // pathAndQuery.
    if (rest.substr(0, 2) != L"//") {
        parts.pathAndQuery = rest;
        return parts;
    }
    rest.remove_prefix(2);
    size_t end = rest.find_first_of(L"/?#");
    parts.host = rest.substr(0, end);
    if (end != std::wstring_view::npos) parts.pathAndQuery = rest.substr(end);
    size_t hash = parts.pathAndQuery.find(L'#');
    if (hash != std::wstring::npos) parts.pathAndQuery.erase(hash);
    return parts;
}

std::wstring ResolveUrl(std::wstring_view base, std::wstring_view reference) {
    // Leading and trailing white space of an attribute value is not part of the address.
    while (!reference.empty() && std::iswspace(reference.front())) reference.remove_prefix(1);
    while (!reference.empty() && std::iswspace(reference.back())) reference.remove_suffix(1);
    // References with their own scheme, including "javascript:", come back trimmed but otherwise
    // unchanged.
    if (SchemeLength(reference) != 0) return std::wstring(reference);
    UrlParts parts = SplitUrl(base);
    // A base without a scheme and host (e.g. "mailto:x") gives nothing to resolve against, so the
    // reference is returned as is.
    if (parts.scheme.empty() || parts.host.empty()) return std::wstring(reference);
    std::wstring origin = parts.scheme + L"://" + parts.host;
    if (reference.substr(0, 2) == L"//") return parts.scheme + L":" + std::wstring(reference);
    std::wstring basePath = parts.pathAndQuery;
    size_t query = basePath.find(L'?');
    std::wstring pathOnly = query == std::wstring::npos ? basePath : basePath.substr(0, query);
    if (pathOnly.empty()) pathOnly = L"/";
    // An empty reference names the base itself, without its fragment.
    if (reference.empty()) return origin + basePath;
    if (reference[0] == L'#') return origin + basePath + std::wstring(reference);
    if (reference[0] == L'?') return origin + pathOnly + std::wstring(reference);
    std::wstring_view refPath = reference;
    std::wstring suffix;
    // The query and fragment are split off first, so NormalisePath sees only the path.
    size_t tail = reference.find_first_of(L"?#");
    if (tail != std::wstring_view::npos) {
        refPath = reference.substr(0, tail);
        suffix = reference.substr(tail);
    }
    std::wstring path;
    if (!refPath.empty() && refPath[0] == L'/') {
        path = refPath;
    } else {
        // A relative path is joined to the base's directory: base "/a/b.html" with "../c" gives
        // "/a/../c", and that normalises to "/c".
        path = pathOnly.substr(0, pathOnly.rfind(L'/') + 1) + std::wstring(refPath);
    }
    return origin + NormalisePath(path) + suffix;
}

unsigned CodePageForCharset(std::string_view charset) {
    std::string name = LowerAscii(charset);
    if (name == "gbk" || name == "gb2312" || name == "gb18030" || name == "cp936" || name == "x-gbk" ||
        name == "windows-936") {
        return 936;
    }
    if (name == "iso-8859-1" || name == "latin1" || name == "windows-1252" || name == "us-ascii") return 1252;
    // Any name not listed falls back to UTF-8.
    return 65001;
}

std::string CharsetOfContentType(std::string_view contentType) {
    std::string lower = LowerAscii(contentType);
    size_t at = lower.find("charset=");
    if (at == std::string::npos) return {};
    // 8 is the length of "charset=". For "text/html; Charset=\"GBK\"", the value is cut at the
    // first ';', space or tab, and its quotes are stripped, which gives "gbk".
    std::string value = lower.substr(at + 8);
    size_t end = value.find_first_of("; \t");
    if (end != std::string::npos) value.erase(end);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
    return value;
}

bool IsScriptUrl(std::wstring_view url, std::wstring* script) {
    // 11 is the length of "javascript:". The test ignores case, so "JavaScript:go()" gives the
    // script "go()".
    if (url.size() < 11 || Lower(url.substr(0, 11)) != L"javascript:") return false;
    if (script) *script = url.substr(11);
    return true;
}

}  // namespace pagecontrol
