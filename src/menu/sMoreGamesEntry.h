#pragma once

#include "Vector2.h"

#include <memory>
#include <string>
#include <vector>

class gfxFont;
class gfxSprite;

// One entry of the more-games screen: its pictures and texts, placed
// relative to the entry's position, and the page a tap on a picture opens.
struct sMoreGamesEntry {
    sMoreGamesEntry();
    ~sMoreGamesEntry();
    sMoreGamesEntry(const sMoreGamesEntry&) = delete;
    sMoreGamesEntry& operator=(const sMoreGamesEntry&) = delete;

    std::string link;
    std::vector<std::unique_ptr<gfxSprite>> images;
    std::vector<std::unique_ptr<gfxFont>> texts;
    Vector2 position;
};
