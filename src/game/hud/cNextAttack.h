#pragma once

#include "Vector2.h"

#include <memory>
#include <vector>

class cPanZoom;
class cPath;
class cWaveInfo;
class cWorld;
class gfxSprite;

// The next-attack panel: the wave counter and the badge of the next wave,
// one icon per movement class (soldiers, ground vehicles, aircraft) that the
// wave after the current one brings. The badge stands where the enemy will
// come: at the on-screen entry of each road the next wave takes, with the
// icons of what comes along it, kept "entry_inset" in from the screen's
// edges (clear of the entry markers at the edge and of the counters at the
// top). Without a camera, or where no such road comes on screen, it stands
// at the panel's position under the counter.
//
// "game/next_attack.xml" root: "icon_delta" (spacing), "position", "anchor"
// (of the icons at the panel's position), "entry_inset" (left top right
// bottom), "delta_for_tournament" (moves panel and counter in survival);
// children "icon_trooper", "icon_tank", "icon_aircraft" (sprites) and "wave"
// (the counter's text keys plus its "delta").
class cNextAttack {
public:
    static constexpr int kClassCount = 3;
    static constexpr const char* kFileName = "game/next_attack.xml";

    // Neither is owned; the world may be null (no icons), the camera too (the
    // badge stands at the panel's position).
    explicit cNextAttack(const cWorld* world, const cPanZoom* camera = nullptr);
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
    // Where a road first comes on screen, pulled `inset` (left top right
    // bottom) in from the edges, with room for a row `halfWidth` wide either
    // side; false when the road never comes on screen.
    static bool entryOnScreen(const cPath& path, const cPanZoom& camera, const float inset[4], float halfWidth,
                              Vector2& out);
    // The badges' centres (screen points) of the last draw, one per road the
    // next wave takes, in path id order; one at the panel's position when
    // the badge stood there.
    const std::vector<Vector2>& getBadges() const { return m_badges; }

private:
    void drawRow(const bool has[kClassCount], const Vector2& centre, int anchor);

    const cWorld* m_world;
    const cPanZoom* m_camera;
    float m_iconSpacing = 0.0f;
    float m_inset[4] = {0, 0, 0, 0};
    int m_anchor = 0;
    Vector2 m_position;
    std::vector<Vector2> m_badges;
    std::unique_ptr<gfxSprite> m_icons[kClassCount];
    std::unique_ptr<cWaveInfo> m_counter;
};
