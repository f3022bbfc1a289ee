// ZARera_qv.dll: the customer-service plug-in that the client carries. It loads its three
// companion libraries from its own folder, and once the client has given it a notification
// callback it polls the platform's customer-service queue for the user from a thread of its own:
// each waiting message is announced through the callback with the chat page's address (UTF-8).
//
// Exports (C calling convention, names undecorated):
//   int init(host, account, channel, userId, p4, p2, p5, p3, p6, product)  -> 1 ready, 0 not
//   void ongetlok(void (*notify)(const char* chatAddress))
//   int setacc(account, channel, topic, userId)                          -> 1 the user may chat
//   const char* setlnk(account, channel, p0, topic, userId)                 -> the chat address or null
// The library pins itself once initialised: its thread runs until the process ends.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Companions.h"

namespace {

using NotifyFunction = void (*)(const char* chatAddress);

constexpr DWORD kPollPeriodMs = 500;
constexpr int kRequestTimeoutMs = 3000;
constexpr int kMaxReplyBytes = 4096;
constexpr size_t kMaxTextBytes = 256;

struct Companions {
    HttpGetFunction httpGet = nullptr;
    QueryEscapeFunction escape = nullptr;
    LogLineFunction log = nullptr;
};

// Everything the exports and the polling thread share, under one lock. Never destroyed: the
// thread may run while the process exits.
struct State {
    SRWLOCK lock = SRWLOCK_INIT;
    bool ready = false;
    Companions companions;
    std::string host;      // without the port
    int port = 80;
    std::string account;
    std::string userId;
    std::string address;   // the chat address setlnk answers; lives as long as the process
    NotifyFunction notify = nullptr;
    bool polling = false;
};

State& Shared() {
    static State* state = new State;
    return *state;
}

class Locked {
public:
    Locked() { AcquireSRWLockExclusive(&Shared().lock); }
    ~Locked() { ReleaseSRWLockExclusive(&Shared().lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

std::wstring OwnFolder() {
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(ThisModule(), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"";
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

void* Companion(const std::wstring& folder, const wchar_t* file, const char* name) {
    if (folder.empty()) return nullptr;
    HMODULE module = LoadLibraryW((folder + file).c_str());
    return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}

bool LoadCompanions(Companions& companions) {
    if (companions.httpGet && companions.escape && companions.log) return true;
    const std::wstring folder = OwnFolder();
    companions.httpGet = reinterpret_cast<HttpGetFunction>(Companion(folder, L"libcurl.dll", kHttpGetExport));
    companions.escape = reinterpret_cast<QueryEscapeFunction>(Companion(folder, L"RIRizerer.dll", kQueryEscapeExport));
    companions.log = reinterpret_cast<LogLineFunction>(Companion(folder, L"log4cplus.dll", kLogLineExport));
    return companions.httpGet && companions.escape && companions.log;
}

bool Bounded(const char* text) { return text && strnlen(text, kMaxTextBytes + 1) <= kMaxTextBytes; }

bool IsAccount(const char* text) {
    if (!text || strlen(text) != 8) return false;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
    }
    return true;
}

// "host" or "host:port".
bool SplitHost(const char* text, std::string& host, int& port) {
    std::string value(text);
    size_t colon = value.find(':');
    host = value.substr(0, colon);
    port = 80;
    if (colon != std::string::npos) {
        char* end = nullptr;
        long number = strtol(value.c_str() + colon + 1, &end, 10);
        if (!end || *end || number < 1 || number > 65535) return false;
        port = static_cast<int>(number);
    }
    return !host.empty();
}

std::string Escaped(const Companions& companions, const std::string& text) {
    char out[kMaxTextBytes * 3 + 1];
    return companions.escape(text.c_str(), out, sizeof(out)) >= 0 ? std::string(out) : std::string();
}

std::string ChatAddressFor(const State& state) {
    std::string address = "http://" + state.host;
    if (state.port != 80) address += ":" + std::to_string(state.port);
    return address + "/chat/?userid=" + Escaped(state.companions, state.userId) + "&account=" + state.account;
}

DWORD WINAPI PollThread(void*) {
    static char reply[kMaxReplyBytes];
    for (;;) {
        Sleep(kPollPeriodMs);
        std::string host, target, address;
        int port = 0;
        HttpGetFunction get = nullptr;
        LogLineFunction log = nullptr;
        NotifyFunction notify = nullptr;
        {
            Locked lock;
            State& state = Shared();
            if (!state.ready || !state.notify || state.userId.empty()) continue;
            host = state.host;
            port = state.port;
            target = "/cs/poll?userid=" + Escaped(state.companions, state.userId);
            address = ChatAddressFor(state);
            get = state.companions.httpGet;
            log = state.companions.log;
            notify = state.notify;
        }
        int length = get(host.c_str(), port, target.c_str(), reply, sizeof(reply), kRequestTimeoutMs);
        if (length <= 0) continue;
        log("a message waits");
        notify(address.c_str());
    }
}

int Init(const char* host, const char* account, const char* userId) {
    if (!Bounded(host) || !IsAccount(account) || !Bounded(userId) || !*userId) return 0;
    Locked lock;
    State& state = Shared();
    if (!LoadCompanions(state.companions)) return 0;
    std::string name;
    int port = 80;
    if (!SplitHost(host, name, port)) return 0;
    state.host = name;
    state.port = port;
    state.account = account;
    state.userId = userId;
    state.ready = true;
    state.companions.log("initialised");
    return 1;
}

} // namespace

extern "C" {

__declspec(dllexport) int init(const char* host, const char* account, const char* channel, const char* userId,
                               const char*, const char*, const char*, const char*, const char*, const char*) {
    try {
        return Init(host, account, userId);
    } catch (...) {
        return 0;
    }
}

__declspec(dllexport) void ongetlok(NotifyFunction notify) {
    try {
        Locked lock;
        State& state = Shared();
        state.notify = notify;
        if (!state.ready || state.polling || !notify) return;
        // The thread runs code of this library until the process ends: the library stays loaded.
        HMODULE pinned = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           reinterpret_cast<LPCWSTR>(&ThisModule), &pinned);
        HANDLE thread = CreateThread(nullptr, 0, PollThread, nullptr, 0, nullptr);
        if (!thread) return;
        CloseHandle(thread);
        state.polling = true;
    } catch (...) {
    }
}

__declspec(dllexport) int setacc(const char* account, const char* channel, const char* topic, const char* userId) {
    try {
        Locked lock;
        const State& state = Shared();
        return state.ready && IsAccount(account) && account == state.account && Bounded(userId) && *userId ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

__declspec(dllexport) const char* setlnk(const char* account, const char* channel, const char* p0, const char* topic,
                                         const char* userId) {
    try {
        Locked lock;
        State& state = Shared();
        if (!state.ready || !Bounded(userId) || !*userId) return nullptr;
        state.userId = userId;
        // Kept until the next call: the client copies it at once.
        state.address = ChatAddressFor(state);
        return state.address.c_str();
    } catch (...) {
        return nullptr;
    }
}

} // extern "C"
