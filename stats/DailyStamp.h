#pragma once
// The per-user date stamp of the daily statistics: when it is reset.

struct StampDate {
    unsigned year = 0;  // in full, e.g. 2026; 0 when unreadable
    unsigned month = 0; // 1..12
    unsigned day = 0;   // 1..31
};

// Each field of today is compared with the stored one on its own: a greater year, a greater month
// or a greater day resets the stamp. (So a stamp from later in the same month does not reset, while
// one a month ahead with a smaller day does.)
bool StampNeedsReset(const StampDate& stored, const StampDate& today);
