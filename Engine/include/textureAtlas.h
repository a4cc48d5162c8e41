#pragma once

#include <cstdint>
#include <string>

#include "Rect.h"
#include "Vector2.h"

namespace Engine {

// One named rectangle inside an atlas texture ("atlases.xml" and its maps).
// A request for the name hands out the whole atlas; the caller draws `pos`,
// `size` of it.
struct sSubTextureInfo {
    int32_t atlasIndex = 0; // index into the manager's atlas path list
    Vector2 pos{};
    Vector2 size{};
};

// A name standing for one of two texture files ("textures.xml"): variant 1 for
// normal screens, variant 2 for high resolution. Empty strings mean "not given".
struct sTextureAlias {
    std::string texture1;
    std::string texture2;
    Rect rect1;
    Rect rect2;
    std::string font1;
    std::string font2;
};

} // namespace Engine
