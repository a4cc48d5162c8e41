#pragma once

// A timed effect laid over some built towers (a Halloween amenity or nasty)
// that the towers manager keeps informed: it draws the effect with the
// towers and tells it when the tower at a built-list index goes.
class iTowerEffect {
public:
    virtual ~iTowerEffect() = default;
    virtual void drawEffects(int layer) = 0;
    virtual void removeTowerEffect(int index) = 0;
};
