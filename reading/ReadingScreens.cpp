#include "reading/ReadingScreens.h"

#include "core/Screens.h"

void installReadingScreens()
{
    Screens::addPlaceholder("PostViewController");
}
