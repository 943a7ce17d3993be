#pragma once

// The client's screens: every subsystem's install, in one list. The program hands it to
// Screens (`Screens::setInstallList(installClientScreens)`) before start-up; the core itself
// names no subsystem.
void installClientScreens();
