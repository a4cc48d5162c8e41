#pragma once

#include "Vector2.h"

#include <memory>
#include <vector>

class cWaveInfo;
class cWorld;
class gfxSprite;

// The next-attack panel: the wave counter and, centred on the panel's
// position, one icon per movement class (soldiers, ground vehicles,
// aircraft) that the wave after the current one brings.
//
// "game/next_attack.xml" root: "icon_delta" (spacing), "position", "anchor"
// (of the icons), "delta_for_tournament" (moves panel and counter in
// survival); children "icon_trooper", "icon_tank", "icon_aircraft" (sprites)
// and "wave" (the counter's text keys plus its "delta").
class cNextAttack {
public:
    static constexpr int kClassCount = 3;
    static constexpr const char* kFileName = "game/next_attack.xml";

    // The world is not owned and may be null (no icons).
    explicit cNextAttack(const cWorld* world);
    virtual ~cNextAttack();
    cNextAttack(const cNextAttack&) = delete;
    cNextAttack& operator=(const cNextAttack&) = delete;

    // 1-based wave number and the mission's wave count.
    void setWave(int number, int count);
    void draw();

    cWaveInfo* getCounter() const { return m_counter.get(); }
    const Vector2& getPosition() const { return m_position; }
    float getIconSpacing() const { return m_iconSpacing; }
    // The icons' places for the classes the next wave has, in class order.
    static void placeIcons(const bool has[kClassCount], const Vector2& position, float spacing,
                           std::vector<Vector2>& out);

private:
    const cWorld* m_world;
    float m_iconSpacing = 0.0f;
    Vector2 m_position;
    std::unique_ptr<gfxSprite> m_icons[kClassCount];
    std::unique_ptr<cWaveInfo> m_counter;
};
