#pragma once

#include "platform/foundation/Json.h"

// One row of the contacts page: the request row, a section header or a person.
struct FriendDataItem {
    static constexpr int kRequestRow = 0;
    static constexpr int kHeader = 1;
    static constexpr int kPerson = 3;

    pf::Json data = pf::Json::object();
    int flag = kPerson;
    // A header: its section is open. Another row: the row is shown.
    bool showFlag = true;
};
