#pragma once

#include "cTutorial.h"

// Tutorial 1: once the first tower stands and the mission is still paused,
// the pause button glows with its hint until the player changes the pause.
class cTutorialUnpauseGame : public cTutorial {
public:
    explicit cTutorialUnpauseGame(Engine::iXML* document);
    // A tutorial taken away while it points leaves no glow behind.
    ~cTutorialUnpauseGame() override;

    void update(float dt) override;

private:
    bool m_paused = false;
};
