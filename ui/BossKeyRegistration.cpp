/*
 * Registers or removes the boss key on the main window under one fixed identifier, turning the
 * stored packed value into modifiers and a virtual key first.
 */
#include "ui/BossKeyRegistration.h"

#include "ui/HotKeyRules.h"

bool RegisterBossKey(HWND mainWindow, long packed) {
    if (packed == kNoHotKey) return false;
    HotKeyParts parts = RegistrationOf(packed);
    return RegisterHotKey(mainWindow, kBossKeyId, parts.modifiers, parts.virtualKey) != FALSE;
}

void UnregisterBossKey(HWND mainWindow) { UnregisterHotKey(mainWindow, kBossKeyId); }
