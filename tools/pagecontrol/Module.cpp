/*
 * Holds module-wide state: the instance handle, a count of live COM objects changed only through
 * interlocked operations, and the diagnostic log. LogLine always writes to the debugger output. It
 * also appends a UTF-8 line to a file, but only when PAGECONTROL_LOG names one.
 */
#include "tools/pagecontrol/Module.h"

#include "framework/Handles.h"

namespace pagecontrol {
namespace {

HINSTANCE instance = nullptr;
volatile LONG liveObjects = 0;

// Works in two passes: the first call sizes the UTF-8 output, the second fills it. Empty input or
// a failed conversion gives an empty string.
std::string Utf8(const std::wstring& text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

HINSTANCE ModuleInstance() { return instance; }
void SetModuleInstance(HINSTANCE value) { instance = value; }
void ObjectCreated() { InterlockedIncrement(&liveObjects); }
void ObjectDestroyed() { InterlockedDecrement(&liveObjects); }
LONG LiveObjects() { return liveObjects; }

void LogLine(const std::wstring& line) {
    OutputDebugStringW((L"pagecontrol: " + line + L"\n").c_str());
    wchar_t path[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(L"PAGECONTROL_LOG", path, MAX_PATH);
    // 0 means the variable is unset. A result of MAX_PATH or more is the buffer size needed, i.e.
    // the path did not fit. Either way, only the debugger output gets the line.
    if (length == 0 || length >= MAX_PATH) return;
    // FILE_APPEND_DATA with OPEN_ALWAYS creates the file when it is absent and writes each line at
    // its end. The sharing flags let other readers and writers keep it open. The file is opened
    // and closed for every line.
    ScopedFile file(CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    std::string bytes = Utf8(line) + "\n";
    DWORD written = 0;
    WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace pagecontrol
