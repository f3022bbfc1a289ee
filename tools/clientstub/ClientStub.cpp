// A client program of the stand-in platform, offered for download to the client under test. It
// shows nothing; each start appends its command line as one line to "<its own path>.started", so a
// test sees that it was started, how often and with what. Built with CLIENTSTUB_CRASH it then
// crashes, as a broken build of the client would.
#include <windows.h>

#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(static_cast<size_t>(size - 1));
    return out;
}

void LeaveTrace() {
    wchar_t self[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH - 8) return;
    std::wstring trace = std::wstring(self, length) + L".started";
    HANDLE file = CreateFileW(trace.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::string line = Utf8(GetCommandLineW()) + "\r\n";
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

#ifdef CLIENTSTUB_CRASH
// Ends the process with the exception's code instead of starting a debugger.
LONG WINAPI EndQuietly(EXCEPTION_POINTERS*) { return EXCEPTION_EXECUTE_HANDLER; }

void Crash() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(EndQuietly);
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}
#endif

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    LeaveTrace();
#ifdef CLIENTSTUB_CRASH
    Crash();
#endif
    return 0;
}
