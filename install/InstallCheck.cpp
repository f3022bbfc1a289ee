#include "install/InstallCheck.h"

// The silent installation is not built yet: every start goes on as if installed.
int InstallationCheck(CQvRideRuz&) {
    return 1;
}
