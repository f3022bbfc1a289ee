#include "app/BuildNumber.h"

// The update build of the tests compiles this file once more with MORVANE_BUILD_STEP=1 and links it
// in place of the client's copy.
#ifndef MORVANE_BUILD_STEP
#define MORVANE_BUILD_STEP 0
#endif

namespace {
constexpr long kReleasedBuildNumber = 1001;
}

long ClientBuildNumber() { return kReleasedBuildNumber + MORVANE_BUILD_STEP; }
