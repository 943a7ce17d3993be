// The desktop program's parts that need no GTK, compiled into the tests as well, so that they
// are tested without a display and without building the window.
#include "app/desktop/ClientStart.cpp"
#include "app/desktop/DesktopOptions.cpp"
#include "app/desktop/KeyInput.cpp"
#include "app/desktop/PointerInput.cpp"
#include "app/desktop/Screenshot.cpp"
