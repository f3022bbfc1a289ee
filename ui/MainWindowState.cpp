#include "ui/MainWindowState.h"

namespace {

// Read and written on the user-interface thread only.
IMainWindow* mainWindow = nullptr;

} // namespace

IMainWindow* TheMainWindow() { return mainWindow; }

void PublishMainWindow(IMainWindow* main) { mainWindow = main; }
