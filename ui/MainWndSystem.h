#pragma once
// The two system queries of the main window's start-up.
#include <windows.h>

// The operating system's network-alive answer (sensapi's IsNetworkAlive, loaded at run time since
// it is not everywhere); false when it cannot be asked.
bool QueryNetworkAlive();

// Enables SeDebugPrivilege in this process's token, so that the memory trimming can open other
// processes of the client. False when the token refuses; the client works on without it.
bool EnableDebugPrivilege();
