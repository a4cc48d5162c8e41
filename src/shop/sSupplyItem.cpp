/*
 * Builds a supply item from a layout node: its texts go through the string manager, its numbers
 * come from attributes, and its packs are read in sequence until one has no text. A null node
 * gives a default item.
 */
#include "sSupplyItem.h"

#include "system/render/layoutNodes.h"

#include "converters.h"
#include "iStringManager.h"
#include "iXML.h"

#include <sstream>

namespace {

std::wstring textOf(Engine::iXML* node, const std::string& child)
{
    Engine::iXML* text = childOf(node, child.c_str());
    if (!text)
        return {};
    const std::wstring key = text->getAttribute("string");
    Engine::iStringManager* strings = Engine::iStringManager::getInstance();
    // Without a string manager the key itself is returned, so the text is not empty and the pack
    // loop continues.
    return strings && !key.empty() ? strings->getString(key) : key;
}

int intOf(Engine::iXML* node, const std::string& attribute)
{
    int value = 0;
    Engine::stringToInt(value, node->getAttribute(attribute.c_str()));
    return value;
}

} // namespace

std::string sSupplyItem::packSuffix(int index)
{
    // Index 0 gives an empty suffix and index 1 gives "_2", so "price" is followed by "price_2".
    return index <= 0 ? std::string() : "_" + std::to_string(index + 1);
}

sSupplyItem sSupplyItem::read(Engine::iXML* node)
{
    sSupplyItem item;
    if (!node)
        return item;
    item.title = textOf(node, "title");
    item.description = textOf(node, "description");
    std::wistringstream id(node->getAttribute("id"));
    std::wstring word;
    // Extraction drops surrounding whitespace and keeps just the first word.
    id >> word;
    Engine::stringToNarrow(item.id, word);
    Engine::stringToVector2(item.selectionPos, node->getAttribute("selection_pos"));
    for (int n = 0;; ++n) {
        const std::string suffix = packSuffix(n);
        std::wstring text = textOf(node, "pack_text" + suffix);
        // Stopping before any push keeps texts, prices and packs the same length, so one index
        // fits all three.
        if (text.empty())
            break;
        item.packTexts.push_back(std::move(text));
        item.prices.push_back(intOf(node, "price" + suffix));
        item.packs.push_back(intOf(node, "pack" + suffix));
    }
    item.packCount = int(item.packTexts.size());
    return item;
}
