#pragma once
// The command the uninstaller leaves behind to remove its own file once it has ended. The command
// processor runs in a folder above the installation and is given only names relative to it: a full
// path never passes through it, since its %NAME% expansion would change a path that holds one, and
// it never runs inside a folder it must remove (a folder in use as a current folder stays).
#include <string>
#include <string_view>

// A bare file or folder name the command processor takes as it is inside quotes.
bool IsPlainCommandName(std::wstring_view name);

struct SelfRemovalCommand {
    std::wstring arguments;     // of cmd.exe; empty when nothing can be removed safely
    std::wstring currentFolder; // where it runs, with a trailing backslash
};

// For the uninstaller at uninstallerPath: wait until it has ended, delete it, then remove its folder
// when empty, and the folder's parent when that is the installation's "ruvexal" and empty.
SelfRemovalCommand SelfRemovalFor(std::wstring_view uninstallerPath);
