#pragma once

// The sleigh that crosses the mission once a world's eight prize boxes are
// collected and drops gifts; a gift that bursts opens the mission's New
// Year view (cGame::showBonusDialog). The mission stands still until it
// has finished.
class iSantaEffect {
public:
    virtual ~iSantaEffect() = default;
    virtual void update(float dt) = 0;
    virtual void draw() = 0;
    virtual bool isFinished() const = 0;
};
