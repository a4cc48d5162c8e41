#pragma once

#include <string>
#include <vector>

// One gift of a server message: a count and the kind letter after it
// ("50S" is 50 stars).
struct sGiftToken {
    int value = 0;
    char kind = 0;
};

// The gift string split at ";": a token whose last character is the kind
// and whose characters before it are a decimal integer. Empty tokens, and
// tokens whose count is not a whole number that fits an int, are left out.
std::vector<sGiftToken> parseGiftTokens(const std::string& gifts);
// The stars of the gift string: the sum of the positive "S" tokens (kept
// within the int range).
int countGiftStars(const std::string& gifts);

// What a server reply for the main menu carries.
struct sServerMessages {
    std::string message; // UTF-8, shown in a message box
    std::string gifts;   // the gift string, empty when none
};
// False for a reply that is no JSON, carries "errorCode", lacks the object
// "messages" or its string "msg". A "gift" that is not a string counts as
// no gift.
bool parseServerMessages(std::vector<char> body, sServerMessages& out);
