#pragma once
// The WinInet transport of a download job.
#include <string>

class CMyHttpDownload;

// Runs the job's request cycles (GET, or POST with a body) and reads each whole reply into the
// job's body; true when the last cycle got status 200.
bool WinInetTransfer(CMyHttpDownload* download, const std::wstring& url, const std::wstring& postData);
