#include "net/ZipEntryName.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool StartsWith(const std::u16string& text, const char16_t* prefix) {
    return text.compare(0, std::char_traits<char16_t>::length(prefix), prefix) == 0;
}

// Trailing dots and spaces of each component removed, empty components with the separator after
// them. Windows strips the same characters when it opens a path, after it has resolved "." and
// ".."; a component of dots only would come out as a climb.
std::u16string CleanComponents(const std::u16string& name) {
    std::u16string clean;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        size_t kept = end;
        while (kept > start && (name[kept - 1] == u'.' || name[kept - 1] == u' ')) --kept;
        if (kept > start) {
            clean.append(name, start, kept - start);
            if (end < name.size()) clean.push_back(name[end]);
        }
        start = end + 1;
    }
    return clean;
}

} // namespace

std::u16string SanitizeEntryName(std::u16string name) {
    static const char16_t* const climbs[] = {u"\\..\\", u"\\../", u"/../", u"/..\\"};
    for (bool changed = true; changed;) {
        changed = false;
        // Any character before a colon, not only a letter: the extractor takes a name with a colon
        // in second place as a path of its own.
        if (name.size() >= 2 && name[1] == u':') {
            name.erase(0, 2);
            changed = true;
        }
        if (!name.empty() && IsSeparator(name[0])) {
            name.erase(0, 1);
            changed = true;
        }
        // A leading ".." component would climb above the folder the name is taken under.
        if (StartsWith(name, u"../") || StartsWith(name, u"..\\")) {
            name.erase(0, 3);
            changed = true;
        } else if (name == u"..") {
            name.clear();
            changed = true;
        }
        for (const char16_t* climb : climbs) {
            size_t at = name.find(climb);
            if (at != std::u16string::npos) {
                name.erase(0, at + 4);
                changed = true;
                break;
            }
        }
        if (changed) continue;
        // Removing a component can bring a drive or a separator to the front: go round again.
        std::u16string clean = CleanComponents(name);
        if (clean != name) {
            name = std::move(clean);
            changed = true;
        }
    }
    return name;
}

bool IsPlainRelativeName(const std::u16string& name) {
    if (name.size() >= 2 && name[1] == u':') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        bool last = end == name.size();
        if (end == start) {
            // Empty only after a trailing separator (a folder's name), or as the whole name.
            if (!last) return false;
        } else if (name[end - 1] == u'.' || name[end - 1] == u' ') {
            return false;
        }
        start = end + 1;
    }
    return true;
}
