#pragma once
// What the plug-in takes from its three companion libraries, by export name and type. The plug-in
// loads them from its own folder; every export uses the C calling convention.
#include <cstddef>

// libcurl.dll: one bounded HTTP GET over a socket. Writes at most capacity - 1 body bytes and a
// terminating zero; answers the body's length, or -1 when the request failed, timed out, was not
// answered with status 200 or the body did not fit.
inline constexpr char kHttpGetExport[] = "kiv_http_get";
using HttpGetFunction = int (*)(const char* host, int port, const char* target, char* body, int capacity,
                                int timeoutMs);

// RIRizerer.dll: percent-encodes text for a query; writes at most capacity bytes with the zero;
// answers the length, or -1 when it does not fit.
inline constexpr char kQueryEscapeExport[] = "kiv_query_escape";
using QueryEscapeFunction = int (*)(const char* text, char* out, int capacity);

// log4cplus.dll: one line for the debugger's output.
inline constexpr char kLogLineExport[] = "kiv_log_line";
using LogLineFunction = void (*)(const char* line);
