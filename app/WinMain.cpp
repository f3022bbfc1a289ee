/*
 * Entry point: passes the instance and command tail to the application object's Main.
 */
#include <windows.h>

#include "app/QvRideRuz.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandTail, int) {
    return TheApp().Main(instance, commandTail);
}
