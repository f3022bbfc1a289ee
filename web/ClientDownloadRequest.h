#pragma once
// A client program (or a newer build of this client) that a page asked for. Allocated by the page
// window and handed to the main window with WM_DOWNLOADCLIENT, WM_CLIENTREADY or WM_DOWNLOADUPDATE;
// the receiver owns it, and it rides along with the download job as its owner context.
#include <cstdint>
#include <string>

struct ClientDownloadRequest {
    std::wstring name;        // program name: the file is the program folder + name + ".exe"
    std::wstring url;         // where to download it from
    std::wstring id;          // the platform's id of the program; recorded once it is installed
    int32_t installFlag = 0;  // 0 preload (download only), 1 install (run it when ready)
};
