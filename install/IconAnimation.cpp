#include "install/IconAnimation.h"

// The desktop-icon animation is not built yet: it behaves as on a desktop without the icon.
bool StartIconAnimation() {
    return false;
}
