#pragma once

// Windows reports 6.x from Vista on (and 6.2 to programs without a compatibility manifest on 8 and
// later): those versions have a taskbar that takes pinned links.
bool IsTaskbarVersionNumber(unsigned major, unsigned minor);
// Windows 7 exactly: NT platform, version 6.1.
bool IsWindows7Number(unsigned platformId, unsigned major, unsigned minor);
