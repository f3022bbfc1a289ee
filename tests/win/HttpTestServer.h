#pragma once
// The loopback test server that the harness starts for the Windows tests
// (fixture tests/scripts/server-fixture.sh).
#include <windows.h>

#include <string>

#include "tests/win/TestSupport.h"

class HttpTestServer {
public:
    // Finds a server through an environment variable holding the Unix path of its folder:
    // MORVANE_HTTP_SERVER, MORVANE_PLATFORM_SERVER or MORVANE_RAW_SERVER.
    explicit HttpTestServer(const wchar_t* variable = L"MORVANE_HTTP_SERVER") {
        wchar_t folder[MAX_PATH] = {};
        DWORD length = GetEnvironmentVariableW(variable, folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return;
        folder_ = L"Z:" + std::wstring(folder, length) + L"\\";
        for (auto& c : folder_) {
            if (c == L'/') c = L'\\';
        }
        std::string port = ReadWholeFile(folder_ + L"port");
        if (!port.empty()) base_ = L"http://127.0.0.1:" + std::wstring(port.begin(), port.end());
    }

    bool Available() const { return !base_.empty(); }
    // "http://127.0.0.1:PORT", without a trailing slash.
    const std::wstring& Base() const { return base_; }
    std::wstring Url(const std::wstring& target) const { return base_ + target; }
    std::wstring SecureUrl(const std::wstring& target) const { return L"https" + base_.substr(4) + target; }

    // Everything the server logged, one JSON object a line.
    std::string Log() const { return ReadWholeFile(folder_ + L"requests.jsonl"); }
    // "127.0.0.1:PORT"
    std::wstring HostAndPort() const { return base_.size() > 7 ? base_.substr(7) : std::wstring(); }

    // The number of logged requests whose path is exactly path ("TLS" counts TLS handshakes).
    int Requests(const std::string& path) const {
        std::string log = ReadWholeFile(folder_ + L"requests.jsonl");
        std::string key = path == "TLS" ? "\"method\": \"TLS\"" : "\"path\": \"" + path + "\"";
        int count = 0;
        for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) ++count;
        return count;
    }

    // The number of logged lines that hold text (a marker of one test's requests).
    int LinesWith(const std::string& text) const {
        std::string log = Log();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }

private:
    std::wstring folder_;
    std::wstring base_;
};

#define REQUIRE_TEST_SERVER(server) \
    ASSERT_TRUE((server).Available()) << "no test server: MORVANE_HTTP_SERVER names none"
