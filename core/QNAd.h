#pragma once

#include <string>

// The launch advert of the settings document: the picture shown and where a tap leads.
class QNAd {
public:
    std::string imageID = "0";  // decimal text of the picture id
    std::string urlStr;         // the target address; empty when the document names none
};
