#pragma once

#include "Vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
class cEmitter;

// The fire a damaged tower shows: a list of stages, each a threshold and a
// particle effect; the level (health as a fraction of 1) picks the first stage
// whose threshold is above it, so less health shows a fiercer stage and full
// health none. Same stages and rules as the shell's burn effect, kept with the
// towers until that one is part of the shell.
class cTowerBurn {
public:
    struct sStage {
        float threshold = 0.0f;
        std::string effect;
    };

    // Every child of the node is one stage ("threshold", "effect"); null or
    // childless: no stages.
    explicit cTowerBurn(const Engine::iXML* node);
    virtual ~cTowerBurn();
    cTowerBurn(const cTowerBurn&) = delete;
    cTowerBurn& operator=(const cTowerBurn&) = delete;

    void setLevel(float level);
    void setPosition(const Vector2& position);
    void draw();

    // -1 while nothing burns.
    int getStage() const { return m_stage; }
    bool isBurning() const { return m_burning; }
    float getLevel() const { return m_level; }
    const std::vector<sStage>& getStages() const { return m_stages; }

private:
    bool m_burning = false;
    int m_stage = -1;
    float m_level = 1.0f;
    std::unique_ptr<cEmitter> m_emitter;
    Vector2 m_position;
    std::vector<sStage> m_stages;
};
