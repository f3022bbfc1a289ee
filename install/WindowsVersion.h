#pragma once

// The version Windows reports to this program (without a compatibility manifest, 8 and later
// report 6.2).
bool IsTaskbarVersion();
bool IsWindows7();
