/*
 * Fills the share text without handing the localised body to a formatter. split first checks the
 * whole body and cuts it into literals and argument slots, then formatShareMessage joins them with
 * the values. Nothing is filled in unless the body passes in full.
 */
#include "shareMessage.h"

#include "textUtils.h"
#include "log.h"

#include <string>
#include <vector>

namespace {

constexpr size_t kRoom = 100;

enum class eArg { number, text };
constexpr eArg kExpected[] = {eArg::number, eArg::text, eArg::number, eArg::number};
constexpr size_t kArgCount = sizeof(kExpected) / sizeof(kExpected[0]);

// One piece of the body: literal text, or the index of an argument.
struct sPiece {
    std::wstring literal;
    int argument = -1;
};

bool split(const std::wstring& body, std::vector<sPiece>& pieces, std::string& reason)
{
    size_t used = 0;
    std::wstring literal;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] != L'%') {
            literal += body[i];
            continue;
        }
        if (i + 1 >= body.size()) {
            reason = "a lone '%' at the end";
            return false;
        }
        wchar_t c = body[++i];
        if (c == L'%') {
            literal += L'%';
            continue;
        }
        // "%ls" is read as "%s" by stepping over the 'l'; an 'l' before anything else falls
        // through to the unexpected conversion.
        if (c == L'l' && i + 1 < body.size() && body[i + 1] == L's')
            c = body[++i];
        const bool number = c == L'd' || c == L'i';
        const bool text = c == L's';
        if (!number && !text) {
            reason = "an unexpected conversion";
            return false;
        }
        if (used >= kArgCount) {
            reason = "more than four conversions";
            return false;
        }
        // The slot's expected kind must match: a body opening with "%s" fails here, since slot 0
        // wants a number.
        if ((kExpected[used] == eArg::number) != number) {
            reason = "conversions out of order (a number, a text, two numbers)";
            return false;
        }
        pieces.push_back({literal, -1});
        literal.clear();
        // Each conversion adds the literal before it and then its slot, so a valid body gives nine
        // pieces: "A%d" starts with "A" and argument 0.
        pieces.push_back({std::wstring(), int(used++)});
    }
    if (used != kArgCount) {
        reason = "fewer than four conversions";
        return false;
    }
    pieces.push_back({literal, -1});
    return true;
}

} // namespace

bool formatShareMessage(const std::wstring& body, int missionNumber, const std::wstring& worldTitle,
                        int missionScore, int worldScore, std::wstring& out)
{
    std::vector<sPiece> pieces;
    std::string reason;
    if (!split(body, pieces, reason)) {
        Engine::log("(EE) Share message \"%s\": %s; shown as it stands.", Engine::toUtf8(body).c_str(),
                    reason.c_str());
        out = body;
        return false;
    }
    const std::wstring arguments[kArgCount] = {std::to_wstring(missionNumber), worldTitle,
                                               std::to_wstring(missionScore), std::to_wstring(worldScore)};
    const size_t limit = body.size() + kRoom;
    out.clear();
    for (const sPiece& piece : pieces) {
        // Values are appended as they are, so a '%' inside the world title is not read as a
        // conversion.
        out += piece.argument < 0 ? piece.literal : arguments[piece.argument];
        if (out.size() >= limit) {
            // A body of 40 characters allows 140; the piece that reaches the limit is cut and
            // later ones are dropped.
            out.resize(limit);
            break;
        }
    }
    return true;
}
