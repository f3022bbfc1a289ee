#pragma once
// The portal pop-up's own decisions: its page address, the welcome text, when it shows itself, and
// which page requests it serves. Plain rules over texts and flags, no Windows API.
#include <string>
#include <string_view>
#include <vector>

// The portal page for the player's ids on the main web site (scheme and host, no trailing slash):
// "/game/s/mrvn/?uid=...&suid=...", with "&s1=sd" appended when the run-mode word is exactly
// "icon". The ids are written as they are when they hold only letters, digits and "-._~"; other
// characters are percent-encoded as UTF-8, so an id cannot add parameters or cut the address.
std::wstring PortalAddress(std::wstring_view mainSite, std::wstring_view uid, std::wstring_view suid,
                           std::wstring_view runModeWord);

// The main window's greeting for the name the page shows in its "usr" span.
std::wstring WelcomeText(std::wstring_view userName);

// What the pop-up does once a document has loaded, for its show-on-load flag and the main window.
enum class LoadedShow {
    Nothing,   // shown before (flag clear) or no main window: stays as it is
    ShowNow,   // show, and clear the flag
    WaitForMain, // the main window is hidden or minimised: keep the flag, show at its next show
};
LoadedShow ShowAfterLoad(bool haveMainWindow, int showWebDlgOnLoad, bool mainVisible, bool mainMinimised);

// Whether a page request that downloads or starts programs, or sets up customer service, may run:
// the window's current address is on one of platformHosts and every address the request gives is
// a web address (http or https).
bool MayServePageRequest(std::wstring_view currentAddress, const std::vector<std::wstring>& platformHosts,
                         const std::vector<std::wstring_view>& givenAddresses = {});
