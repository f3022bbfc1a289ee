#pragma once

// Takes the machine-wide "kiv_animate" mutex that lets only one animation process run. False when
// another process holds it or it cannot be created. The mutex is held until the process ends.
bool AcquireAnimationMutex();
