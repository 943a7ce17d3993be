#pragma once

// Registers the screens and actions of this subsystem with Screens (start-up and tests).
void installUserScreens();
