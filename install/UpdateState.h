#pragma once
// What a start does with a downloaded update, from the two keys that hand it over between
// processes and the update file, and the hand-off itself over those keys and files.
#include <string>
#include <string_view>

enum class PendingUpdateAction {
    None,                   // idle, or a download that was lost
    LaunchUpdate,           // run the downloaded build with "update"; this start ends
    DeleteAppliedUpdate,    // the update was applied: delete it and clear "uname"
    DeleteStaleUpdateFile,  // an update file nobody recorded: delete it
    DropDamagedRecord,      // "uname" names another file: forget the record, delete the update file
};

// uname, uversion: the keys' texts; updateFileExists: program folder + "update.exe" exists.
PendingUpdateAction DecidePendingUpdate(std::wstring_view uname, std::wstring_view uversion, bool updateFileExists);

// The update is only ever downloaded as "update.exe": any other recorded name (the installed
// program, the uninstaller, a path elsewhere) is never run or deleted as an update.
bool IsUpdateFileName(std::wstring_view uname);

// The keys "uname" and "uversion" of "static.ini", the update file and the two launches of the
// hand-off. The client's own files on Windows; a model in the tests.
class UpdateStore {
public:
    virtual ~UpdateStore() = default;
    virtual std::wstring Uname() = 0;
    virtual std::wstring Uversion() = 0;
    // True only when the value is in the file afterwards.
    virtual bool SetUname(const std::wstring& value) = 0;
    virtual bool SetUversion(const std::wstring& value) = 0;
    virtual bool UpdateFileExists() = 0;
    virtual void DeleteUpdateFile() = 0;
    // Starts the update file with "update"; false when no process was started.
    virtual bool StartUpdate() = 0;
    // Starts the installed executable with "upend".
    virtual void StartAfterUpdate() = 0;
};

// The pending-update check of a start. True when it has started the update (the start then ends).
// A recorded update is started at most once: its version is cleared first, so the next start
// finds it applied whatever the update did. An update whose state cannot be written, or that
// cannot be started, is deleted and forgotten, and the start goes on.
bool RunPendingUpdateCheck(UpdateStore& store);

// The end of the apply step, after the installed executable was replaced: clear the version and
// start the installed executable with "upend".
void FinishAppliedUpdate(UpdateStore& store);
