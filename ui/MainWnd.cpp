#include "ui/MainWnd.h"

// The portal window is not built yet: the client roles end at once with exit code 0.
CWnd* CreateMainWindow(int) {
    return nullptr;
}
