#include "install/PendingUpdate.h"

// Self-update is not built yet: there is never a pending update and nothing to apply.
int PendingUpdateCheck() {
    return 0;
}

void ApplyUpdate() {}
