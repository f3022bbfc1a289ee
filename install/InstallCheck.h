#pragma once
// The silent installation of a downloaded copy.
#include <string>

class CQvRideRuz;
class CUninstallList;

// Installs the program when it does not run installed. 1: it runs installed (the "inner" marker of
// the "static.ini" beside it is "1") and start-up goes on; 0: it has installed and the process ends.
int InstallationCheck(CQvRideRuz& app);

// The installation itself, for a run-mode word, with the records collected in list.
void Install(const std::wstring& runModeWord, CUninstallList& list);

// The per-user install folder: application data + "\ruvexal\mrvnscmdone\" (made when missing).
std::wstring InstallFolder();
