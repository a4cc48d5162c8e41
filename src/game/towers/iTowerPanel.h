#pragma once

#include <memory>

class cPanZoom;
class cTowerBase;
class cTowerInfo;
class cTowersManager;
class cWorld;

// The panel beside a tapped tower as the towers manager drives it: the
// manager selects towers into it, updates and draws it and turns the ids it
// reports into actions. The panel is part of the mission's display, above
// the towers, which defines makeTowerPanel.
class iTowerPanel {
public:
    enum eButton {
        ID_UPGRADE_LEFT = 1,        // child 0 of two branches
        ID_UPGRADE_FIRST_ONLY = 2,  // only child 0 bought
        ID_UPGRADE = 3,             // next level, or the branch the hero path fixes
        ID_UPGRADE_SECOND_ONLY = 4, // only child 1 bought
        ID_UPGRADE_RIGHT = 5,       // child 1 of two branches
        ID_REPAIR = 7,
        ID_SELL = 8,
        ID_RESURRECT = 9,
    };

    virtual ~iTowerPanel() = default;
    // The panel as the mission screen and the tutorials know it.
    virtual cTowerInfo* getInfo() = 0;
    // Null deselects.
    virtual void select(cTowerBase* tower) = 0;
    virtual cTowerBase* getTower() const = 0;
    // The id of the button clicked in this frame, or 0.
    virtual int update(float dt, bool* handled) = 0;
    virtual void draw() = 0;
    virtual void drawRange() = 0;
};

// The mission's tower panel. `manager` answers whether a place is free for
// the range colour; may be null.
std::unique_ptr<iTowerPanel> makeTowerPanel(const cWorld* world, const cPanZoom* camera,
                                            const cTowersManager* manager);
