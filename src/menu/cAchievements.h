#pragma once

#include "system/widgets/cDialog.h"

#include <cstdint>

class guiList;

// The achievements of the main menu ("mainmenu/achievements.xml"): a list of
// rows, one per achievement the game's worlds can award, earned ones in
// full colour.
class cAchievements : public cDialog {
public:
    cAchievements();

    // Ids 0 to 15, plus the holiday ids of the configured holiday worlds
    // and the ids of the prize-box (200) and Halloween (100) worlds.
    static uint32_t getVisibleMask();
    guiList* getList() const { return m_list; }

private:
    guiList* m_list = nullptr; // owned by the widgets
};
