#pragma once

#include "iProfileUser.h"

#include <memory>

class cTowerBase;
class cTutorialManager;

// The player's tutorials as the game state and the towers see them. The
// lessons drive the mission screen, far above both, so the game state makes
// them through makePlayerTutorials, which the tutorials define, and neither
// it nor the towers name the manager's class.
class iPlayerTutorials : public iProfileUser {
public:
    virtual ~iPlayerTutorials() = default;
    // The manager that the screens start and stop lessons through.
    virtual cTutorialManager* getManager() = 0;
    // The upgrade and repair lessons forget a tower being deleted.
    virtual void onTowerDeleted(const cTowerBase* tower) = 0;
};

// A new manager of the player's tutorials, nothing loaded yet.
std::unique_ptr<iPlayerTutorials> makePlayerTutorials();
