#pragma once
// The stand-in page control's module: its instance handle, the count of live objects that keeps
// the DLL loaded, and a diagnostic log of what a browser would show its user.
#include <windows.h>

#include <string>

namespace pagecontrol {

HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);

// Every COM object of the DLL counts itself; DllCanUnloadNow answers S_OK at zero.
void ObjectCreated();
void ObjectDestroyed();
LONG LiveObjects();

// What a browser would show its user instead (alerts, new windows): one UTF-8 line appended to the
// file named by the environment variable PAGECONTROL_LOG, and to the debugger output.
void LogLine(const std::wstring& line);

// Counts one object from construction to destruction.
class ModuleObject {
public:
    ModuleObject() { ObjectCreated(); }
    ~ModuleObject() { ObjectDestroyed(); }
    ModuleObject(const ModuleObject&) = delete;
    ModuleObject& operator=(const ModuleObject&) = delete;
};

}  // namespace pagecontrol
