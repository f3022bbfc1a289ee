#pragma once

// Finds the desktop icon labelled "Morvane" and starts the movie over it. False when there is no
// such icon (nothing is shown then).
bool StartIconAnimation();
