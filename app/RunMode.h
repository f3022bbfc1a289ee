#pragma once
// How the command line selects the process's role: the run-mode word, the start-up wait and the
// role table. Plain functions over texts so that every rule is tested without a process.
#include <string>
#include <string_view>
#include <vector>

// Start modes of the main window.
constexpr int kStartOrdinary = -1;   // window created, deferred start-up work runs at once
constexpr int kStartHidden = 1;      // "-hh": deferred work waits until the window is first shown
constexpr int kStartAfterUpdate = 2; // "upend": as the ordinary start
constexpr int kStartWindowless = 0;  // "-animate": no window at all

// Longest start-up wait in minutes: the wait in milliseconds must stay below INFINITE.
constexpr int kMaxWaitMinutes = 71582;

struct RunModeChoice {
    std::wstring word;   // the run-mode word
    int waitMinutes = 0; // minutes to sleep before anything else happens
};

enum class Role { Hidden, Animate, Sleep, AfterUpdate, Ordinary };

// Removes trailing, then leading white space.
std::wstring TrimBlanks(std::wstring_view text);

// Reads a decimal integer the way _wtoi does: leading white space, an optional sign, then digits;
// anything else ends the number, no digits read as 0. Values beyond int are clamped.
int ParseDecimal(std::wstring_view text);

// commandTail: the command line after the program path; arguments: the whole command line split
// into arguments (program path first). Exactly two arguments replace the word by the first and wait
// for the second as minutes (negative or non-numeric: no wait).
RunModeChoice ParseRunMode(std::wstring_view commandTail, const std::vector<std::wstring>& arguments);

// Exact, case-sensitive comparisons; the first match wins.
Role ChooseRole(std::wstring_view word);
int StartModeOf(Role role);

bool SkipsInstallationCheck(std::wstring_view word); // only "ns"
bool SkipsPendingUpdateCheck(std::wstring_view word); // only "update"
bool AppliesUpdate(std::wstring_view word);           // only "update"
