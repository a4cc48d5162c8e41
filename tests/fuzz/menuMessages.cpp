// A server reply for the main menu, and its gift string, from arbitrary
// bytes: no crash, no read outside the body, and the stars of a gift string
// never negative.
#include "menu/serverMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<char> body(data, data + size);
    sServerMessages out;
    if (parseServerMessages(body, out) && countGiftStars(out.gifts) < 0)
        std::abort();
    const std::string gifts(body.begin(), body.end());
    for (const sGiftToken& token : parseGiftTokens(gifts))
        if (token.kind == ';')
            std::abort(); // a separator is never a kind
    if (countGiftStars(gifts) < 0)
        std::abort();
    return 0;
}
