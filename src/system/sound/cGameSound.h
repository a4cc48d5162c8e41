#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class cSound;
class cSoundResource;
} // namespace Engine

// One named group of the game's sounds: its variants (sound files) and the
// rule it plays them by: in turn or at random, a cooldown after each play,
// and a cap on the copies playing at once (0: played and forgotten).
class cGameSound {
public:
    cGameSound(float timeout, unsigned maxCount, bool random);
    // Stops and deletes the copies still playing, gives the variants back.
    virtual ~cGameSound();
    cGameSound(const cGameSound&) = delete;
    cGameSound& operator=(const cGameSound&) = delete;

    // Takes the resource manager's use of the file; false (and logged) when
    // the file cannot be loaded, and nothing is added.
    bool addVariant(const std::string& fileName);

    // The copy started, or null: refused by the cooldown or the cap, played
    // and forgotten (cap 0), or no variant at all. The rotation moves on at
    // every request, refused or not.
    Engine::cSound* play(bool loop);
    // Runs the cooldown down and forgets copies that have finished.
    void update(float dt);
    // Stops and deletes a copy of this group; false when it is not one.
    bool kill(Engine::cSound* sound);

    size_t getVariantCount() const { return m_variants.size(); }
    size_t getPlayingCount() const { return m_playing.size(); }

private:
    struct sVariant {
        Engine::cSoundResource* resource;
        std::string path;
    };

    float m_timeout;
    float m_timeLeft = 0.0f;
    unsigned m_maxCount;
    bool m_random;
    unsigned m_nextIndex = 0;
    std::vector<sVariant> m_variants;
    std::list<std::unique_ptr<Engine::cSound>> m_playing;
};
