/*
 * Keeps the daily stamp in the current user's registry. Reading opens the key read-only and falls
 * back to zero fields. A reset deletes the key and then writes each field through its own
 * open-or-create of the key. RefreshStatStamp joins the two and resets only when StampNeedsReset
 * asks for it.
 */
#include "stats/StatStampRegistry.h"

#include <windows.h>

#include "framework/Handles.h"

namespace {

constexpr wchar_t kParentKey[] = L"Software\\quenda";
constexpr wchar_t kStampKey[] = L"Software\\quenda\\stat";
constexpr wchar_t kStampSubkey[] = L"stat";

// Anything other than a successful read of exactly four bytes of type REG_DWORD yields 0, the
// value the stamp uses for unreadable.
unsigned ReadDword(HKEY key, const wchar_t* name) {
    DWORD type = 0, value = 0, size = sizeof(value);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value)) {
        return 0;
    }
    return value;
}

// Opens the key with full access; when that fails creates it with the rights creation needs, closes
// it and opens it again with full access.
bool OpenStampKeyForWriting(ScopedRegKey& key) {
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kStampKey, 0, KEY_ALL_ACCESS, key.Put()) == ERROR_SUCCESS) return true;
    ScopedRegKey created;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kStampKey, 0, nullptr, 0,
                        KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, created.Put(),
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    created.Reset();
    return RegOpenKeyExW(HKEY_CURRENT_USER, kStampKey, 0, KEY_ALL_ACCESS, key.Put()) == ERROR_SUCCESS;
}

void WriteDword(const wchar_t* name, DWORD value) {
    ScopedRegKey key;
    if (!OpenStampKeyForWriting(key)) return;
    RegSetValueExW(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

} // namespace

StampDate ReadStatStamp() {
    StampDate stored;
    ScopedRegKey key;
    // A missing key leaves all three fields at 0, so any real today, whose year is greater than 0,
    // calls for a reset.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kStampKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return stored;
    stored.year = ReadDword(key.Get(), L"year");
    stored.month = ReadDword(key.Get(), L"month");
    stored.day = ReadDword(key.Get(), L"day");
    return stored;
}

void ResetStatStamp(const StampDate& today) {
    ScopedRegKey parent;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kParentKey, 0, KEY_ALL_ACCESS, parent.Put()) == ERROR_SUCCESS) {
        RegDeleteKeyW(parent.Get(), kStampSubkey); // the stamp key has no subkeys of its own
    }
    // Each of the three writes opens or creates the key on its own.
    WriteDword(L"year", today.year);
    WriteDword(L"month", today.month);
    WriteDword(L"day", today.day);
}

StampDate LocalToday() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The WORD fields of SYSTEMTIME widen to unsigned; the date is local rather than UTC, so the
    // stamp's day changes at local midnight.
    return StampDate{now.wYear, now.wMonth, now.wDay};
}

bool RefreshStatStamp(const StampDate& today) {
    if (!StampNeedsReset(ReadStatStamp(), today)) return false;
    ResetStatStamp(today);
    return true;
}
