#pragma once

#include <memory>

namespace pf {
class SlideSegmentController;
}

// Registers the screens and actions of this subsystem with Screens (start-up and tests).
void installSocialScreens();

enum class ChatContainerSearch { userSearch, none };

// The chat container "聊天": the conversation list "私信", the contacts page "通讯录" and people
// nearby "附近的人". The own-profile tab pushes it (action "pushChatContainer") with the user
// search behind its right bar button; the bridge's "/friends" route presents it without, since a
// presented screen carries its close arrow and nothing else.
std::shared_ptr<pf::SlideSegmentController> makeChatContainer(ChatContainerSearch search);
