/*
 * Checks the daily statistics stamp kept under HKEY_CURRENT_USER\Software\quenda\stat.
 * ReadStatStamp gives zero for a year, month or day that is absent or of another type.
 * RefreshStatStamp rewrites the key, deleting its other values, only when the date differs. Each
 * test deletes the key before and after itself, so runs do not depend on one another.
 * CNewUserActionStat is checked to stamp the day when it is built, to take its machine text from
 * GetMacAddress, and to keep actions in memory without starting a download job.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "net/MyHttpDownloadMgr.h"
#include "stats/NewUserActionStat.h"
#include "stats/StatStampRegistry.h"
#include "web/MachineIdentity.h"

namespace {

// The result is ignored, so calling this on a missing key is harmless.
void DeleteStamp() { RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\quenda\\stat"); }

TEST(StatStampRegistry, MissingKeyIsWrittenAndTodaysStampIsLeftAlone) {
    DeleteStamp();
    // An absent key reads as zero for all three fields.
    StampDate missing = ReadStatStamp();
    EXPECT_EQ(missing.year, 0u);
    EXPECT_EQ(missing.month, 0u);
    EXPECT_EQ(missing.day, 0u);

    StampDate today = LocalToday();
    // The first refresh writes the key and returns true.
    EXPECT_TRUE(RefreshStatStamp(today));
    StampDate written = ReadStatStamp();
    EXPECT_EQ(written.year, today.year);
    EXPECT_EQ(written.month, today.month);
    EXPECT_EQ(written.day, today.day);

    // A stray value in the key shows whether the key was rewritten.
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\quenda\\stat", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    DWORD marker = 7;
    RegSetValueExW(key, L"marker", 0, REG_DWORD, reinterpret_cast<BYTE*>(&marker), sizeof(marker));
    RegCloseKey(key);

    // The same date returns false and leaves the key untouched, so the marker survives.
    EXPECT_FALSE(RefreshStatStamp(today));
    DWORD value = 0, size = sizeof(value);
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\quenda\\stat", L"marker", RRF_RT_REG_DWORD, nullptr,
                           &value, &size), ERROR_SUCCESS) << "untouched";

    // The next day deletes the key with its values and writes the new date.
    StampDate tomorrow{today.year + 1, 1, 1};
    // A different date, the first of January of the next year, deletes the marker along with the
    // key and stores the new year.
    EXPECT_TRUE(RefreshStatStamp(tomorrow));
    EXPECT_NE(RegGetValueW(HKEY_CURRENT_USER, L"Software\\quenda\\stat", L"marker", RRF_RT_REG_DWORD, nullptr,
                           &value, &size), ERROR_SUCCESS);
    EXPECT_EQ(ReadStatStamp().year, today.year + 1);
    DeleteStamp();
}

TEST(StatStampRegistry, AValueOfAnotherTypeReadsAsZero) {
    DeleteStamp();
    ResetStatStamp(StampDate{2026, 12, 12});
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\quenda\\stat", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    // Overwrites month with REG_SZ "12": 6 bytes, two wide characters and the terminator. Month
    // then reads as 0, while year and day still read as before.
    RegSetValueExW(key, L"month", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"12"), 6);
    RegCloseKey(key);
    StampDate read = ReadStatStamp();
    EXPECT_EQ(read.year, 2026u);
    EXPECT_EQ(read.month, 0u);
    EXPECT_EQ(read.day, 12u);
    DeleteStamp();
}

} // namespace

namespace {

TEST(NewUserActionStat, StampsTheDayAndKeepsActionsInMemory) {
    DeleteStamp();
    {
        // Building the object stamps today's date into the key that was deleted just before.
        CNewUserActionStat stat;
        StampDate today = LocalToday();
        EXPECT_EQ(ReadStatStamp().year, today.year);
        EXPECT_EQ(ReadStatStamp().day, today.day);
        EXPECT_EQ(stat.MachineText(), GetMacAddress());
        // Twenty-four Base64 characters ending in a single '=' encode 17 bytes.
        EXPECT_EQ(stat.MachineBase64().size(), 24u);
        EXPECT_EQ(stat.MachineBase64().back(), L'=');
        EXPECT_NE(stat.MachineBase64()[22], L'=') << "exactly one padding character";

        size_t jobsBefore = DownloadManager().ActiveCount();
        // An action with an empty name is ignored.
        stat.AddAction(L"", L"", L"", L"", 0, 1); // ignored
        EXPECT_EQ(stat.ActionCount(), 0u);
        stat.AddAction(kNewsBalloonAction, L"", L"", L"", 0, 1);
        stat.AddAction(kNewsBalloonAction, L"", L"", L"", 0, 1);
        EXPECT_EQ(stat.ActionCount(), 2u);
        // The two counted actions start no download job.
        EXPECT_EQ(DownloadManager().ActiveCount(), jobsBefore) << "no upload address: no request";
        // The completion handler returns an empty URL, so no further request is chained.
        EXPECT_EQ(stat.OnComplete(nullptr, false, nullptr), L"");
    }
    DeleteStamp();
}

} // namespace
