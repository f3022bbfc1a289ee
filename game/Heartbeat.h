#pragma once
// The customer-service heartbeat: tells the platform's main site once a period that the player is
// still in the game, until a reply lacks "1", a request fails or the heartbeat is stopped. One
// worker thread at a time; stopping wakes it at once and waits for it.
#include <windows.h>

#include <string>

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

    // The wait between two positive replies: one minute; tests shorten it.
    static void SetPeriodForTests(DWORD milliseconds);
};
