#pragma once
// The customer-service heartbeat: tells the platform's main site once a period that the player is
// still in the game, until a reply lacks "1", a request fails or the heartbeat is stopped. One
// worker thread at a time; stopping wakes it at once and waits for it.
#include <windows.h>

#include <atomic>
#include <string>

#include "framework/Handles.h"

// The wait between two positive replies.
inline constexpr DWORD kHeartbeatPeriodMs = 60000;
// Bounds of one request: its whole time and its largest reply.
inline constexpr DWORD kHeartbeatRequestMs = 15000;
inline constexpr size_t kHeartbeatReplyLimit = 4096;

class CHeartbeat {
public:
    CHeartbeat() = default;
    ~CHeartbeat();
    CHeartbeat(const CHeartbeat&) = delete;
    CHeartbeat& operator=(const CHeartbeat&) = delete;

    // Stops a running heartbeat, then starts one for the user, game and f ids (ANSI code page
    // texts). False, and nothing started, when the address would be too long.
    bool Start(const std::string& userId, const std::string& gameId, const std::string& fId);
    // Ends the heartbeat at once; returns when its thread has ended.
    void Stop();
    bool Running() const;

    // The wait between two positive replies: one minute; tests shorten it (0 restores the minute).
    static void SetPeriodForTests(DWORD milliseconds);

    // The address the running (or last) heartbeat asks; empty before the first start.
    const std::wstring& Address() const { return address_; }

private:
    static unsigned __stdcall ThreadEntry(void* self);
    void Run();

    std::wstring address_;
    ScopedHandle stop_;   // manual reset; set to end the thread at once
    ScopedHandle thread_;
    std::atomic<bool> running_{false};
};
