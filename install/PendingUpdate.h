#pragma once

// Looks for a downloaded update that is still to be applied and launches it. Non-zero when it has
// launched one (the process then ends).
int PendingUpdateCheck();

// Run as "update": replaces the installed executable with this one and starts it with "upend".
void ApplyUpdate();
