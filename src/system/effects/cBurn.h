#pragma once

#include "Vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
class cEmitter;

struct sBurnStage {
    float threshold = 0.0f;
    std::string effect;
};

// Shows how badly an object is damaged: stages of (threshold, effect name),
// sorted low to high; a level (usually health as a fraction of 1) picks the
// first stage whose threshold is above it, and the stage's effect plays as
// an emitter this object owns. At or above every threshold nothing burns.
// A refused spawn (unknown effect, slow machine) still counts as the active
// stage: the same stage is not tried again.
class cBurn {
public:
    cBurn();
    // Every child of the node is a stage ("threshold", "effect"); null: none.
    explicit cBurn(Engine::iXML* node);
    virtual ~cBurn();
    cBurn(const cBurn&) = delete;
    cBurn& operator=(const cBurn&) = delete;

    void setLevel(float level);
    void setPosition(const Vector2& position);
    void draw();
    void update(float) {}

    bool isBurning() const { return m_burning; }
    int getStage() const { return m_stage; }
    const cEmitter* getEmitter() const { return m_emitter.get(); }
    const std::vector<sBurnStage>& getStages() const { return m_stages; }

private:
    bool m_burning = false;
    int m_stage = -1;
    std::unique_ptr<cEmitter> m_emitter;
    Vector2 m_position;
    std::vector<sBurnStage> m_stages;
    unsigned m_stageCount = 0;
};
