/*
 * Passes a link to the opener set last, or to the engine when that is null.
 */
#include "menuLinks.h"

#include "platformHelpers.h"

namespace {

tMenuUrlOpener s_opener = nullptr;

} // namespace

void setMenuUrlOpener(tMenuUrlOpener opener) { s_opener = opener; }

bool openMenuLink(const std::string& url)
{
    if (url.empty())
        return false;
    return s_opener ? s_opener(url) : Engine::openUrl(url);
}
