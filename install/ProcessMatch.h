#pragma once
#include <string_view>

enum class ProcessVerdict {
    NoMatch,
    MatchContinue, // matched by a part of its path: the search goes on
    MatchStop,     // matched by its base name: the search ends
};

// Decides whether a running process is a wanted one. All texts are already in lower case; an empty
// wanted text is not looked for.
ProcessVerdict MatchProcess(std::wstring_view baseName, std::wstring_view fullPath,
                            std::wstring_view wantedBaseName, std::wstring_view wantedPathPart);
