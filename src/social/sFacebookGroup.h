#pragma once

#include <string>

// A group or page of the social network as an answer carries it.
struct sFacebookGroup {
    std::string id;
    std::string name;
    std::string link;
    int members = 0;
    std::string picture;
};
