#pragma once

// Makes an unhandled exception end the process at once and silently (no error-report dialog), and
// makes run-time calls with invalid parameters fail with their error code instead of ending it.
void InstallCrashHandlers();
