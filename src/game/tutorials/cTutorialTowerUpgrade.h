#pragma once

#include "cTutorialTowerLesson.h"

// Tutorial 5, started by the towers manager for a tower that has earned its
// next level: learnt once the tower has been upgraded.
class cTutorialTowerUpgrade : public cTutorialTowerLesson {
public:
    explicit cTutorialTowerUpgrade(Engine::iXML* document);

private:
    bool updateRunning() override;
    bool canTeachOn(const cTowerBase& tower) const override;
};
