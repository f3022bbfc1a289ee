#pragma once
// The network query of the main window's start-up.
#include <windows.h>

// The operating system's network-alive answer (sensapi's IsNetworkAlive, loaded at run time since
// it is not everywhere); false when it cannot be asked.
bool QueryNetworkAlive();
