/*
 * Looks a promo code up in the list document and turns the first match into an answer code. Both
 * sides pass through the same normalisation, and the layout is released on both ways out.
 */
#include "promocodeCheck.h"

#include "system/documents/layoutDocuments.h"

#include "iXML.h"
#include "textUtils.h"

#include <algorithm>
#include <cctype>

namespace {

std::string normalised(const std::string& code)
{
    const size_t first = code.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = code.find_last_not_of(" \t\r\n");
    std::string text = code.substr(first, last - first + 1);
    // toupper needs a value in the unsigned char range; a negative char, as in UTF-8 text, would
    // be undefined behaviour.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

} // namespace

int checkPromocode(const std::string& code)
{
    Engine::iXML* root = acquireLayout(kPromocodeList);
    if (!root || root->getChildCount() == 0) {
        releaseLayout(&root);
        return 2;
    }
    const std::string wanted = normalised(code);
    int answer = 1;
    // A blank code skips the loop and stays unknown, so it cannot match an entry whose value is
    // empty.
    for (int i = 0; i < root->getChildCount() && answer == 1 && !wanted.empty(); ++i) {
        Engine::iXML* item = nullptr;
        if (!root->getChildAt(i, item) || !item)
            continue;
        if (normalised(Engine::toUtf8(item->getAttribute("value"))) != wanted)
            continue;
        answer = Engine::toUtf8(item->getAttribute("expired")) == "1" ? 3 : 0;
    }
    releaseLayout(&root);
    return answer;
}
