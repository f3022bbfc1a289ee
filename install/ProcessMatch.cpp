/*
 * Classifies one process against the wanted names; the base name is tested first, so a process
 * matching both ends the search.
 */
#include "install/ProcessMatch.h"

ProcessVerdict MatchProcess(std::wstring_view baseName, std::wstring_view fullPath,
                            std::wstring_view wantedBaseName, std::wstring_view wantedPathPart) {
    if (!wantedBaseName.empty() && baseName == wantedBaseName) return ProcessVerdict::MatchStop;
    if (!wantedPathPart.empty() && fullPath.find(wantedPathPart) != std::wstring_view::npos) {
        return ProcessVerdict::MatchContinue;
    }
    return ProcessVerdict::NoMatch;
}
