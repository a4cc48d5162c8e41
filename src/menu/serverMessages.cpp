/*
 * Reads a server reply in two stages: the JSON body yields a message and a raw gift string, which
 * is split into tokens and summed by separate calls. A malformed gift string therefore does not
 * reject the message.
 */
#include "serverMessages.h"

#include "serverResponse.h"

#include <charconv>
#include <climits>

std::vector<sGiftToken> parseGiftTokens(const std::string& gifts)
{
    std::vector<sGiftToken> tokens;
    size_t start = 0;
    while (start <= gifts.size()) {
        size_t end = gifts.find(';', start);
        if (end == std::string::npos)
            end = gifts.size();
        const std::string token = gifts.substr(start, end - start);
        // After the last token this is size + 1, which ends the loop.
        start = end + 1;
        if (token.size() < 2)
            continue;
        sGiftToken gift;
        gift.kind = token.back();
        const char* first = token.data();
        const char* last = token.data() + token.size() - 1;
        const auto [stop, error] = std::from_chars(first, last, gift.value);
        // The number has to end right before the kind letter: "50S" gives 50 and 'S', while "5xS"
        // stops early and is dropped.
        if (error != std::errc() || stop != last)
            continue;
        tokens.push_back(gift);
    }
    return tokens;
}

int countGiftStars(const std::string& gifts)
{
    // The wider type keeps large tokens from overflowing before the cap; "50S;-5S;20S" gives 70.
    long long stars = 0;
    for (const sGiftToken& gift : parseGiftTokens(gifts))
        if (gift.kind == 'S' && gift.value > 0)
            stars += gift.value;
    return stars > INT_MAX ? INT_MAX : int(stars);
}

bool parseServerMessages(std::vector<char> body, sServerMessages& out)
{
    rapidjson::Document doc;
    if (!Engine::isValidServerResponse(body, doc) || !doc.IsObject())
        return false;
    const auto messages = doc.FindMember("messages");
    if (messages == doc.MemberEnd() || !messages->value.IsObject())
        return false;
    const auto msg = messages->value.FindMember("msg");
    if (msg == messages->value.MemberEnd() || !msg->value.IsString())
        return false;
    // Nothing is written to out before this point, so a refused reply leaves it unchanged.
    out.message.assign(msg->value.GetString(), msg->value.GetStringLength());
    out.gifts.clear();
    const auto gift = messages->value.FindMember("gift");
    if (gift != messages->value.MemberEnd() && gift->value.IsString())
        out.gifts.assign(gift->value.GetString(), gift->value.GetStringLength());
    return true;
}
