#pragma once
// The texts of the installation that follow from the download's file name and the command line.
#include <string>
#include <string_view>

// The file name without its last extension, cut before the first "_": "abc_123.exe" -> "abc",
// "abc.setup.exe" -> "abc.setup".
std::wstring ChannelOfFileName(std::wstring_view fileName);

// Parameters of the installed copy's launch: "ns", or "ns " and the word when it is all digits (the
// empty word counts as digits).
std::wstring LaunchParameters(std::wstring_view runModeWord);

// The installed copy is launched unless the word is "/s" or a client already runs.
bool ShouldLaunchInstalledCopy(std::wstring_view runModeWord, bool clientRunning);
