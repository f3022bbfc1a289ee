#pragma once
// The plain-socket transport of a download job: HTTP/1.1 over a Winsock stream socket.
#include <string>

class CMyHttpDownload;

// Runs the job's request cycles; true when the last one got status 200 and a complete body.
bool connectAndSendData(CMyHttpDownload* download, const std::wstring& url, const std::wstring& postData);

// Where the transport's diagnostic lines go (standard output unless replaced; null restores it).
using SocketLogSink = void (*)(const std::string& line);
void SetSocketTransportLog(SocketLogSink sink);
