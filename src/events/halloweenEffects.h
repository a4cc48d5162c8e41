#pragma once

// What the Halloween amenities and nasties share: their particle effects,
// their timed sounds, the checked money bounds and the flight of effects to
// the money counter.

#include "Vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
#include "system/widgets/cParticleEffect.h"

namespace halloween {

using tEffects = std::vector<std::unique_ptr<cParticleEffect>>;

// Every child of `node` as an effect placed at `offset` (forced spawn).
void loadEffects(Engine::iXML* node, const Vector2& offset, tEffects& out);
// For each point in turn, every child of `node` as an effect there.
void loadEffectsAt(Engine::iXML* node, const std::vector<Vector2>& points, std::vector<tEffects>& out);
void restartAll(tEffects& effects);
void updateAll(tEffects& effects, float dt);
void drawAll(const tEffects& effects);
// The effects drawn with zoom 1 and no view offset, the view put back after.
void drawOnScreen(const tEffects& first, const tEffects* second = nullptr);

// Sounds played once each, `delay` seconds after the updates began; a
// negative delay never plays. Node "sounds": children with "name" (the game
// sound table's) and "delay".
class cTimedSounds {
public:
    void load(Engine::iXML* node);
    void update(float dt);
    size_t size() const { return m_names.size(); }

private:
    std::vector<std::string> m_names;
    std::vector<float> m_delays;
};

// "low_bound", "high_bound" and "ratio" of a money amenity or nasty: true
// when 0 <= low <= high and ratio > 0, else logged with "(EE)" (`what`
// names the node).
bool readMoneyBounds(Engine::iXML* node, const char* what, int& low, int& high, int& ratio);
// A random amount in [low, high] rounded down to a multiple of ratio.
int drawMoneyAmount(int low, int high, int ratio);

// The flight of effects from where they stood to `aim`, bowed by `arc`.
struct sFlight {
    Vector2 aim;
    Vector2 arc;
    float delay = 0.0f;
    float time = 0.0f;
    float elapsed = 0.0f;
    float maxScale = 1.0f;
    int period = 1;
    std::vector<Vector2> starts;

    // Reads the "main_pyro" keys of the flight.
    void load(Engine::iXML* node);
    void rememberStarts(const tEffects& effects);
    // Moves the effects to where the flight stands at `elapsed`.
    void place(tEffects& effects) const;
};

} // namespace halloween
