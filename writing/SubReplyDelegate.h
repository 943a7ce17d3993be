#pragma once

#include <cstdint>
#include <string>

// Told by the comment-on-a-reply screen when the server took the comment: the index handed to
// the screen comes back unchanged, with the text that was sent.
class SubReplyDelegate {
public:
    virtual ~SubReplyDelegate() = default;
    virtual void subReplySuccessWithIndex(std::int64_t index, const std::string& content) = 0;
};
