#pragma once

#include "signals.h"

namespace Engine {
class iXML;
}

// Animates a whole overlay into and out of view by moving and zooming the
// renderer's camera while the overlay draws itself between apply(true) and
// apply(false). Owners delete it through its concrete type.
class iAppearEffect {
public:
    // Keys from the named child when the node has it, else from the node.
    virtual void load(Engine::iXML* node, const char* child) = 0;
    virtual void apply(bool begin) = 0;
    virtual void start(bool appearing) = 0;
    virtual void update(float dt) = 0;
    virtual bool isFinished() = 0;
    virtual bool isDisappearing() = 0;

    Engine::cSignal0 m_appearStarted;
    Engine::cSignal0 m_appearFinished;
    Engine::cSignal0 m_disappearStarted;
    Engine::cSignal0 m_disappearFinished;

protected:
    ~iAppearEffect() = default;
};
