#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Engine {
class iXML;
}

// The Halloween mission's seasonal pieces as the mission screen sees them.
// They belong to the front end's events and are handed in (the application
// does, and tests that play the Halloween mission).

// The evil that may appear at a wave start: it pauses the mission and asks
// the player to pay stars for an easier wave or take a harder one.
class iEvilView {
public:
    virtual ~iEvilView() = default;
    // -1 forces the evil to come; any other wave index draws its chance.
    virtual bool tryShow(int wave) = 0;
    virtual bool isShown() const = 0;
    // While its choice is up, the mission's display and keys wait.
    virtual bool holdsInput() const = 0;
    virtual void update(float dt) = 0;
    virtual void draw() = 0;
};

// One timed helpful or harmful effect.
class iMissionEffect {
public:
    virtual ~iMissionEffect() = default;
    virtual bool isApplicable() = 0;
    virtual void start() = 0;
};

// The effects started during a mission, kept until the mission screen goes.
class iMissionEffects {
public:
    virtual ~iMissionEffects() = default;
    // The effect of `type` from the list node's child of that name, kept
    // whether applicable or not; null when the node, the child or the type
    // is unknown, or the child's data is refused.
    virtual iMissionEffect* create(Engine::iXML* list, const std::string& type) = 0;
    virtual void draw() = 0;
    virtual void update(float dt) = 0;
    virtual void stopAll() = 0;
    virtual bool isAnyActive() const = 0;
};

struct sHalloweenParts {
    std::function<std::unique_ptr<iEvilView>()> evilView;
    std::function<std::unique_ptr<iMissionEffects>()> amenities;
    std::function<std::unique_ptr<iMissionEffects>()> nasties;
};
