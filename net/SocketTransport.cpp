#include "net/SocketTransport.h"

bool connectAndSendData(CMyHttpDownload*, const std::wstring&, const std::wstring&) {
    // The socket transport is not built yet.
    return false;
}
