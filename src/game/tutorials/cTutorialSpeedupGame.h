#pragma once

#include "cTutorial.h"

// Tutorial 8, after the unpause tutorial is done: once a tower stands and
// the mission runs, the speed-up button glows with its hint until the player
// switches speed-up on.
class cTutorialSpeedupGame : public cTutorial {
public:
    explicit cTutorialSpeedupGame(Engine::iXML* document);
    // A tutorial taken away while it points leaves no glow behind.
    ~cTutorialSpeedupGame() override;

    void update(float dt) override;
};
