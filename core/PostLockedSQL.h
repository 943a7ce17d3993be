#pragma once

#include <string>

// Read marks: which topics were opened on this device, so list cells show them as read. Kept in
// "PostLockedSqlite.db" in the documents folder; a mark lasts 60 days from the first opening.
class PostLockedSQL {
public:
    // Marks a topic read now; a topic already marked keeps its first mark.
    void insertPostId(const std::string& postId);
    bool isExistingByPostId(const std::string& postId);
    // Removes the marks older than 60 days.
    void removeCacher();
};
