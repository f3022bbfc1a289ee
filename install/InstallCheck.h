#pragma once

class CQvRideRuz;

// Installs the program when it does not run from its install folder. 1: it runs installed and
// start-up goes on; 0: it has installed (and launched the installed copy) and the process ends.
int InstallationCheck(CQvRideRuz& app);
