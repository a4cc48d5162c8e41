#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Draws the particle sprites (soft dots, glows, sparks, smoke puffs, flames,
// stars, shards, rings, snow flakes, rain drops) procedurally and packs them
// into one particle bitmap atlas (format in docs/particles.md). White shapes
// with ink outlines where the art direction wants them; effects tint them.
namespace particlesprites {

struct sSpriteInfo {
    std::string name;
    int frames = 0;
    int cell = 0; // pixels per side of each frame
};

// The atlas file's bytes; the same bytes on every run.
std::vector<uint8_t> makeAtlas();
// What makeAtlas draws, in entry-name order.
std::vector<sSpriteInfo> spriteList();

} // namespace particlesprites
