#include "stats/StatisticsPing.h"

#include <windows.h>

#include <ctime>

#include "app/PlatformAddresses.h"
#include "net/Base64.h"
#include "net/CodePages.h"
#include "net/Encoders.h"
#include "net/HttpClient.h"
#include "net/MyHttpDownload.h"
#include "net/MyHttpDownloadMgr.h"
#include "stats/PingQuery.h"
#include "web/MachineIdentity.h"

namespace {

// A synchronous ping holds up the installation: a server that never answers, or answers without
// end, costs it these few seconds at most. Its reply is a few bytes and is not read.
constexpr DWORD kPingTimeoutMs = 5000;
constexpr size_t kPingReplyLimit = 4096;

std::wstring Base64OfAnsi(const std::wstring& text, Base64Buffers& buffers) {
    std::string ansi = WideToAnsi(text);
    if (ansi.empty()) return {};
    const char* encoded = Base64Encode(buffers, ansi.data(), ansi.size());
    return encoded ? AnsiToWide(encoded) : std::wstring();
}

std::wstring CurrentTimeText() {
    // "%d" of the low 32 bits of the seconds since 1970.
    int seconds = static_cast<int>(static_cast<uint32_t>(std::time(nullptr)));
    return std::to_wstring(seconds);
}

} // namespace

std::wstring ScrambleQuery(const std::wstring& query) {
    Base64Buffers buffers;
    std::string base64 = WideToAnsi(Base64OfAnsi(query, buffers));
    std::string shifted = ReverseAndShift(base64);
    return UrlEncode(AnsiToWide(shifted.c_str()));
}

std::wstring BuildStatisticsPingUrl(const std::wstring& from, const std::wstring& version, const std::wstring& type,
                                    const std::wstring& machine, const std::wstring& time) {
    std::wstring channel = PingChannel(from);
    Base64Buffers buffers;
    std::wstring sn = Base64OfAnsi(machine, buffers);
    std::wstring code = Md5Hex(PingSignedText(channel, version, type, machine, time));
    std::wstring query = PingQuery(type, channel, version, sn, code, time);
    return L"http://" + GetPlatformHost(PlatformAddress::StatisticsServer) + L"/count.do?sc=" + ScrambleQuery(query);
}

void SendStatisticsPing(const std::wstring& from, const std::wstring& version, const std::wstring& type,
                        bool asynchronous) {
    std::wstring url = BuildStatisticsPingUrl(from, version, type, GetMacAddress(), CurrentTimeText());
    if (!asynchronous) {
        CHttpClient client;
        client.SetTimeout(kPingTimeoutMs);
        client.SetReplyLimit(kPingReplyLimit);
        std::wstring reply;
        client.Get(url, reply);
        return;
    }
    // No callback: the manager deletes the job when its thread ends.
    DownloadManager().AddDownload(new CMyHttpDownload(nullptr), url);
}
