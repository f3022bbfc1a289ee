#include "game/Heartbeat.h"

#include <process.h>

#include <memory>
#include <thread>

#include "app/PlatformAddresses.h"
#include "game/HeartbeatAddress.h"
#include "net/CodePages.h"
#include "net/HttpExchange.h"

namespace {

std::atomic<DWORD> g_periodMs{kHeartbeatPeriodMs};

enum class Reply { Positive, Negative, Stopped };

// One GET of the address. The exchange runs on a thread of its own that shares only the exchange
// record, so a stop request need not wait for a slow server: the exchange is abandoned and ends by
// itself within its own time bound.
Reply Ask(const std::wstring& address, HANDLE stop) {
    HttpExchangeLimits limits;
    limits.totalMs = kHeartbeatRequestMs;
    limits.maxReplyBytes = kHeartbeatReplyLimit;
    limits.maxRedirects = 2;
    auto exchange = std::make_shared<HttpExchange>(address, limits);
    if (!exchange->done) return Reply::Negative;
    std::thread([exchange] { RunHttpExchange(*exchange); }).detach();

    HANDLE waits[] = {stop, exchange->done.Get()};
    DWORD woke = WaitForMultipleObjects(2, waits, FALSE, kHeartbeatRequestMs);
    if (woke != WAIT_OBJECT_0 + 1) {
        exchange->abandoned = true;
        return woke == WAIT_OBJECT_0 ? Reply::Stopped : Reply::Negative;
    }
    if (exchange->end != HttpExchangeEnd::Ok) return Reply::Negative;
    return exchange->reply.find('1') != std::string::npos ? Reply::Positive : Reply::Negative;
}

} // namespace

CHeartbeat::~CHeartbeat() { Stop(); }

bool CHeartbeat::Start(const std::string& userId, const std::string& gameId, const std::string& fId) {
    Stop();
    const std::string site = WideToAnsi(GetPlatformAddress(PlatformAddress::MainSite));
    std::optional<std::string> address = HeartbeatAddress(site, userId, gameId, fId);
    if (!address) return false;
    address_ = AnsiToWide(address->c_str());
    if (address_.empty()) return false;

    if (!stop_) stop_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stop_) return false;
    ResetEvent(stop_.Get());
    running_ = true;
    unsigned threadId = 0;
    thread_.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadEntry, this, 0, &threadId)));
    if (!thread_) {
        running_ = false;
        return false;
    }
    return true;
}

void CHeartbeat::Stop() {
    if (!thread_) return;
    SetEvent(stop_.Get());
    WaitForSingleObject(thread_.Get(), INFINITE);
    thread_.Reset();
    running_ = false;
}

bool CHeartbeat::Running() const { return running_; }

void CHeartbeat::SetPeriodForTests(DWORD milliseconds) {
    g_periodMs = milliseconds ? milliseconds : kHeartbeatPeriodMs;
}

unsigned __stdcall CHeartbeat::ThreadEntry(void* self) {
    try {
        static_cast<CHeartbeat*>(self)->Run();
    } catch (...) {
        // Memory ran out or no exchange thread could be started: the heartbeat ends quietly.
    }
    static_cast<CHeartbeat*>(self)->running_ = false;
    return 0;
}

void CHeartbeat::Run() {
    HANDLE stop = stop_.Get();
    // The first request at once; the next one a period after each positive reply.
    while (Ask(address_, stop) == Reply::Positive) {
        if (WaitForSingleObject(stop, g_periodMs.load()) != WAIT_TIMEOUT) break;
    }
}
