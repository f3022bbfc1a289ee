#pragma once
// What a start does with a downloaded update, from the two keys that hand it over between
// processes and the files that are there.
#include <string_view>

enum class PendingUpdateAction {
    None,                   // idle, or a download that was lost
    LaunchUpdate,           // run the downloaded build with "update"; this start ends
    DeleteAppliedUpdate,    // the update was applied: delete it and clear "uname"
    DeleteStaleUpdateFile,  // an update file nobody recorded: delete it
};

// uname, uversion: the keys' texts; candidateExists: program folder + uname exists;
// updateFileExists: program folder + "update.exe" exists.
PendingUpdateAction DecidePendingUpdate(std::wstring_view uname, std::wstring_view uversion,
                                        bool candidateExists, bool updateFileExists);

// "uname" must name a file in the program folder itself: a damaged value with a path in it must
// not make a start run or delete a file elsewhere.
bool IsBareFileName(std::wstring_view name);
