#include "install/InstallRules.h"

#include "install/PathText.h"

std::wstring ChannelOfFileName(std::wstring_view fileName) {
    size_t dot = fileName.rfind(L'.');
    if (dot != std::wstring_view::npos) fileName = fileName.substr(0, dot);
    return std::wstring(fileName.substr(0, fileName.find(L'_')));
}

std::wstring LaunchParameters(std::wstring_view runModeWord) {
    if (!IsAllDigits(runModeWord)) return L"ns";
    return L"ns " + std::wstring(runModeWord);
}

bool ShouldLaunchInstalledCopy(std::wstring_view runModeWord, bool clientRunning) {
    return runModeWord != L"/s" && !clientRunning;
}
