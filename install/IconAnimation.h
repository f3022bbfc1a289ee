#pragma once

// The label of the client's desktop link, over whose icon the movie plays.
constexpr wchar_t kAnimatedIconLabel[] = L"Morvane";

// Finds the desktop icon labelled "Morvane" and starts the movie over it. False when there is no
// such icon (nothing is shown then). Otherwise the process runs until the animation posts its quit
// code: 0 stopped by the user, 1 icon gone, -1 the movie could not be loaded (posted here already).
bool StartIconAnimation();
