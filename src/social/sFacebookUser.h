#pragma once

#include <string>

// One user as the social network describes it. Strings are narrow; the name
// is UTF-8.
struct sFacebookUser {
    enum eType : int {
        // The facade's stand-in for the local player (id and name "PLAYER").
        TYPE_PLAYER = 1,
        // A user the implementation knows.
        TYPE_KNOWN = 2,
        // An empty answer, or a user asked for who is not in the list.
        TYPE_EMPTY = 3,
    };

    explicit sFacebookUser(int type = TYPE_EMPTY) : type(type)
    {
        if (type == TYPE_PLAYER)
            id = name = "PLAYER";
    }
    sFacebookUser(int type, std::string id, std::string name, std::string email, std::string avatar)
        : type(type), id(std::move(id)), name(std::move(name)), email(std::move(email)), avatar(std::move(avatar))
    {
    }

    bool operator==(const sFacebookUser&) const = default;

    int type;
    std::string id;
    std::string name;
    std::string email;
    std::string avatar; // address of the user's picture
};
