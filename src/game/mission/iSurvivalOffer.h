#pragma once

#include "game/hud/iTrackingPanel.h"

#include <functional>
#include <memory>

// What the mission screen asks of the survival pieces the front end makes:
// the offer shown when the lives of a survival run are gone (the result,
// the ranking, resuming for stars) and the tracker of the money panel.
class iSurvivalOffer {
public:
    enum eAction : int { ACTION_NONE = 0, ACTION_ACCEPT = 1, ACTION_DECLINE = 2, ACTION_LEAVE = 3 };

    virtual ~iSurvivalOffer() = default;
    // The run is over with this score and these stars earned in all; the
    // offer sends the score and shows itself.
    virtual void open(int score, int stars) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The player's choice in this frame.
    virtual int update(float dt) = 0;
    virtual void draw() = 0;
    // What resuming costs and brings back.
    virtual int getPrice() const = 0;
    virtual int getLives() const = 0;
    virtual int getSecurityStrikes() const = 0;
};

struct sSurvivalParts {
    std::function<std::unique_ptr<iSurvivalOffer>()> offer;
    std::function<std::unique_ptr<iTrackingPanel>()> tracker;
};
