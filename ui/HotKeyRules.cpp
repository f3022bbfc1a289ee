/*
 * Converts between the packed boss-key value, the hot-key control's word and RegisterHotKey's
 * arguments. The control's Shift and Alt bits sit in the opposite places from the MOD_ bits, so
 * the three modifiers are mapped one by one.
 */
#include "ui/HotKeyRules.h"

namespace {

constexpr unsigned kFlagShift = 1;
constexpr unsigned kFlagControl = 2;
constexpr unsigned kFlagAlt = 4;
constexpr unsigned kModAlt = 1;
constexpr unsigned kModControl = 2;
constexpr unsigned kModShift = 4;

} // namespace

HotKeyParts RegistrationOf(long packed) {
    auto value = static_cast<uint32_t>(packed);
    unsigned flags = value >> 16;
    HotKeyParts parts;
    parts.virtualKey = value & 0xFFFF;
    if (flags & kFlagAlt) parts.modifiers |= kModAlt;
    if (flags & kFlagControl) parts.modifiers |= kModControl;
    if (flags & kFlagShift) parts.modifiers |= kModShift;
    return parts;
}

long PackHotKey(unsigned controlValue) {
    unsigned code = controlValue & 0xFF;
    unsigned flags = (controlValue >> 8) & 0xFF;
    // For example, control value 0x0341 (Shift and Control, key 0x41) gives flags 3 and packed
    // 0x30041. ControlValueOf maps that back to 0x0341, and RegistrationOf gives key 0x41 with
    // modifiers 6.
    return static_cast<long>(flags * 65536 + code);
}

unsigned ControlValueOf(long packed) {
    auto value = static_cast<uint32_t>(packed);
    return (value & 0xFF) | (((value >> 16) & 0xFF) << 8);
}
