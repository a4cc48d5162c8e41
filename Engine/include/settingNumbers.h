#pragma once

#include <string>

namespace Engine {

class iSettings;

// The settings numbers that size or count something. The settings file is
// edited by hand, so each is held to bounds that keep its users' arithmetic
// sound (a window side times two must still fit an int).
struct sIntSetting {
    const char* section;
    const char* key;
    int lowest;
    int highest;
};

struct sFloatSetting {
    const char* section;
    const char* key;
    float lowest;
    float highest;
};

namespace settingNumbers {
inline constexpr sIntSetting kWidth{"graphics", "width", 320, 16384};
inline constexpr sIntSetting kHeight{"graphics", "height", 320, 16384};
// 16-bit indices address four corners of each sprite.
inline constexpr sIntSetting kSpriteReserve{"graphics", "reserve_sprite_count", 1, 16384};
inline constexpr sFloatSetting kSoundVolume{"Sound", "Sound", 0.0f, 1.0f};
inline constexpr sFloatSetting kMusicVolume{"Sound", "Music", 0.0f, 1.0f};
inline constexpr sIntSetting kPerformance{"device", "performance", 0, 2};
} // namespace settingNumbers

// The value of `setting` in the settings store, or `fallback`: when the store
// or the key is missing, when the text is empty (a key the store created for
// a missing one), and, said with one "(WW)" line, when the text is not one
// plain number (blanks around it allowed) or lies outside the bounds.
int readSetting(const sIntSetting& setting, int fallback);
float readSetting(const sFloatSetting& setting, float fallback);
int readSetting(iSettings& settings, const sIntSetting& setting, int fallback);
float readSetting(iSettings& settings, const sFloatSetting& setting, float fallback);

} // namespace Engine
