#pragma once

#include "Vector2.h"

#include "system/render/gfxSprite.h"

#include <memory>

class cEnemyBase;
class cTowerBase;

// The small bars over units: the health of a damaged enemy, and over a tower
// its rank icon, the upgrade mark, its health and its experience. Read from
// "game/healthbar.xml" (children "enemy", "tower", "experience" and
// "experience_max", each with the sprites "bar_back" and "bar_fore"); a
// missing child leaves its bar out.
class cHealthBar {
public:
    enum eBar { BAR_ENEMY = 0, BAR_TOWER = 1, BAR_EXPERIENCE = 2, BAR_EXPERIENCE_MAX = 3, BAR_COUNT = 4 };

    cHealthBar();
    virtual ~cHealthBar();
    cHealthBar(const cHealthBar&) = delete;
    cHealthBar& operator=(const cHealthBar&) = delete;

    void drawTower(const cTowerBase& tower, bool selected);
    void drawEnemy(const cEnemyBase& enemy);
    // Where the "hard_experience" effect shows, from the tower's position.
    void getUpgradeMarkOffset(Vector2& out) const;
    // The back at (ceil(x - half its width), ceil(y)), the front over it cut
    // to `fraction` (held to 0..1) of its width.
    void drawBar(int bar, const Vector2& point, float fraction);

    bool hasBar(int bar) const { return bar >= 0 && bar < BAR_COUNT && m_bars[bar].back; }

private:
    struct sBar {
        std::unique_ptr<gfxSprite> back;
        std::unique_ptr<gfxSprite> fore;
        sGfxRect foreRect;
        Vector2 delta; // experience_delta of the experience bars
    };

    sBar m_bars[BAR_COUNT];
    std::unique_ptr<gfxSprite> m_upgradeMark;
    Vector2 m_rankDelta;
    Vector2 m_healthDelta;
};
