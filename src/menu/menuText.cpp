/*
 * Stateless helpers that turn string keys, formats and layout attributes into text for the menu.
 */
#include "menuText.h"

#include "converters.h"
#include "iStringManager.h"
#include "iXML.h"

std::wstring localizeText(const std::wstring& key)
{
    Engine::iStringManager* strings = Engine::iStringManager::getInstance();
    return strings ? strings->getString(key) : key;
}

std::wstring formatWithName(const std::wstring& format, const std::wstring& name)
{
    const size_t at = format.find(L"%s");
    if (at == std::wstring::npos)
        return format;
    std::wstring text = format;
    // The result is not searched again, so "Hi %s" with a player named "%s" gives "Hi %s".
    text.replace(at, 2, name);
    return text;
}

std::string attributeWord(const Engine::iXML* node, const char* attribute)
{
    std::string word;
    if (node)
        Engine::stringToNarrow(word, node->getAttribute(attribute));
    return word;
}
