#pragma once
// The signed, scrambled statistics ping: one GET to the statistics server's "/count.do".
#include <string>

// Reports an event ("install", "new_install_success", "install_success", "start", "quietstart").
// Synchronous: the caller waits a few seconds at most; asynchronous: as a download job. Failures
// are lost silently.
void SendStatisticsPing(const std::wstring& from, const std::wstring& version, const std::wstring& type,
                        bool asynchronous);

// The parts of the ping, for callers and tests that fix the machine text and the time.
std::wstring ScrambleQuery(const std::wstring& query);
std::wstring BuildStatisticsPingUrl(const std::wstring& from, const std::wstring& version, const std::wstring& type,
                                    const std::wstring& machine, const std::wstring& time);
