#include "writing/WritingScreens.h"

#include "core/Screens.h"

void installWritingScreens()
{
    Screens::addPlaceholder("NewPostViewController");
    Screens::addPlaceholder("SubReplyViewController", "评论");
}
