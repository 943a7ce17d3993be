#pragma once

// Registers the screens and actions of the application core with Screens.
void installCoreScreens();
