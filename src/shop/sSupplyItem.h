#pragma once

#include "Vector2.h"

#include <string>
#include <vector>

namespace Engine {
class iXML;
}

// One supply on sale, read from its node of the supplies page: its texts,
// the profile key of its counter ("id") and its packs. Pack n (from 1) has
// the suffix "" for the first and "_n" after it: "pack_text" (a child
// whose "string" is a text key), "price" (stars) and "pack" (units). The
// packs end at the first pack without a text.
struct sSupplyItem {
    std::wstring description;
    std::wstring title;
    std::string id;
    Vector2 selectionPos;
    std::vector<std::wstring> packTexts;
    std::vector<int> prices;
    std::vector<int> packs;
    int packCount = 0;

    static sSupplyItem read(Engine::iXML* node);
    // "" for the first pack, "_2" for the second, ...
    static std::string packSuffix(int index);
};
