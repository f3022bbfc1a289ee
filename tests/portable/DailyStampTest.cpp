/*
 * StampNeedsReset compares the stored date and today field by field, and the table shows a reset
 * whenever any of today's year, month or day exceeds the stored one.
 */
#include <gtest/gtest.h>

#include "stats/DailyStamp.h"

namespace {

TEST(DailyStamp, EachFieldIsComparedOnItsOwn) {
    const struct {
        const char* name;
        StampDate stored, today;
        bool reset;
    } cases[] = {
        {"no stamp yet", {0, 0, 0}, {2026, 12, 12}, true},
        {"stamp of today", {2026, 12, 12}, {2026, 12, 12}, false},
        {"next day", {2026, 12, 12}, {2026, 12, 13}, true},
        {"next year, earlier month and day", {2026, 12, 31}, {2027, 1, 1}, true},
        {"clock turned back a day", {2026, 12, 13}, {2026, 12, 12}, false},
        {"a month back but a greater day", {2026, 12, 10}, {2026, 11, 20}, true},
        {"a month back, smaller day", {2026, 12, 20}, {2026, 11, 10}, false},
        {"next month, smaller day", {2026, 11, 30}, {2026, 12, 1}, true},
        {"stored year far ahead, greater day", {2099, 12, 1}, {2026, 1, 2}, true},
        {"only the day readable", {0, 0, 31}, {2026, 1, 1}, true},
    };
    // For example, stored 2026-12-10 against 2026-11-20 resets because day 20 exceeds day 10,
    // although the date went back.
    for (const auto& c : cases) EXPECT_EQ(StampNeedsReset(c.stored, c.today), c.reset) << c.name;
}

} // namespace
