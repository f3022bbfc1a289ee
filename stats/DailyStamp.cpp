/*
 * Decides whether the stored daily stamp must be reset by comparing it with today's date one field
 * at a time.
 */
#include "stats/DailyStamp.h"

bool StampNeedsReset(const StampDate& stored, const StampDate& today) {
    return today.year > stored.year || today.month > stored.month || today.day > stored.day;
}
