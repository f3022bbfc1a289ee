#pragma once
// The stamp's registry home: HKEY_CURRENT_USER\Software\quenda\stat, DWORD values "year", "month",
// "day". Failures are silent: unreadable values read as 0, a failed write keeps the old stamp.
#include "stats/DailyStamp.h"

StampDate ReadStatStamp();
// Deletes the key with its values, then writes the date.
void ResetStatStamp(const StampDate& today);
// Today's local date.
StampDate LocalToday();
// Resets the stamp when today calls for it; true when it did.
bool RefreshStatStamp(const StampDate& today);
