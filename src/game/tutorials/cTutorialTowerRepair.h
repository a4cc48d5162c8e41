#pragma once

#include "cTutorialTowerLesson.h"

// Tutorial 6, started by the towers manager for a tower below half health
// that the money can repair: while the panel shows the tower its repair
// button glows; learnt once the tower is whole again.
class cTutorialTowerRepair : public cTutorialTowerLesson {
public:
    explicit cTutorialTowerRepair(Engine::iXML* document);

private:
    bool updateRunning() override;
    bool canTeachOn(const cTowerBase& tower) const override;
};
