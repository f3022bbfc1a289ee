// log4cplus.dll of the customer-service plug-in: its log lines go to the debugger's output.
#include <windows.h>

#include <cstring>

extern "C" __declspec(dllexport) void kiv_log_line(const char* line) {
    if (!line) return;
    char text[512] = "csplugin: ";
    strncat(text, line, sizeof(text) - strlen(text) - 2);
    strcat(text, "\n");
    OutputDebugStringA(text);
}
