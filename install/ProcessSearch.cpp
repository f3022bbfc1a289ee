/*
 * Walks every running process id, reads the first module's base name and full path, lower-cases
 * both and lets MatchProcess decide. Each match sets the result and is ended when asked, and a
 * base-name match stops the walk.
 */
#include "install/ProcessSearch.h"

#include <windows.h>
#include <psapi.h>

#include <vector>

#include "framework/Handles.h"
#include "install/ProcessMatch.h"

namespace {

std::wstring Lower(std::wstring text) {
    // CharLowerBuffW lower-cases the buffer in place, so only the copy taken by value changes, not
    // the caller's text.
    if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::vector<DWORD> ProcessIds() {
    std::vector<DWORD> ids(1024);
    for (;;) {
        DWORD bytes = 0;
        DWORD capacity = static_cast<DWORD>(ids.size() * sizeof(DWORD));
        if (!EnumProcesses(ids.data(), capacity, &bytes)) return {};
        // A full table may have cut the list short: ask again with more room.
        if (bytes < capacity || ids.size() >= 65536) {
            ids.resize(bytes / sizeof(DWORD));
            return ids;
        }
        ids.resize(ids.size() * 2);
    }
}

struct ProcessNames {
    std::wstring baseName = L"<unknown>";
    std::wstring fullPath = L"<unknown>";
};

// The first module EnumProcessModules returns is the executable; when the names cannot be read
// they stay "<unknown>".
ProcessNames ReadNames(HANDLE process) {
    ProcessNames names;
    HMODULE module = nullptr;
    DWORD needed = 0;
    if (!EnumProcessModules(process, &module, sizeof(module), &needed)) return names;
    wchar_t buffer[MAX_PATH];
    if (GetModuleBaseNameW(process, module, buffer, MAX_PATH)) names.baseName = buffer;
    if (GetModuleFileNameExW(process, module, buffer, MAX_PATH)) names.fullPath = buffer;
    return names;
}

} // namespace

int FindProcess(const std::wstring& pathPart, const std::wstring& baseName, bool terminate) {
    std::wstring wantedPath = Lower(pathPart);
    std::wstring wantedBase = Lower(baseName);
    if (wantedPath.empty() && wantedBase.empty()) return 0;

    // Processes that cannot be opened with these rights, including terminate when asked, are
    // skipped.
    DWORD access = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | (terminate ? PROCESS_TERMINATE : 0);
    int result = 0;
    for (DWORD id : ProcessIds()) {
        if (id == 0) continue; // the idle process
        ScopedHandle process(OpenProcess(access, FALSE, id));
        if (!process) continue;
        ProcessNames names = ReadNames(process.Get());
        ProcessVerdict verdict = MatchProcess(Lower(names.baseName), Lower(names.fullPath), wantedBase, wantedPath);
        if (verdict == ProcessVerdict::NoMatch) continue;
        result = 1;
        if (terminate) TerminateProcess(process.Get(), 0);
        if (verdict == ProcessVerdict::MatchStop) break;
    }
    return result;
}
