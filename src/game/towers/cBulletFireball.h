#pragma once

#include "cBulletBase.h"

#include <memory>
#include <vector>

class cEmitter;

// A projectile carrying a row of particle effects across its flight line. It
// stays after its hit until every effect has burnt out.
class cBulletFireball : public cBulletBase {
public:
    cBulletFireball();
    ~cBulletFireball() override;

    // After the base load: spawns `count` effects `delta` apart, centred on
    // the flight line and turned to the direction. Effects the particle
    // manager does not make are left out.
    void loadFireballs(const sBulletPrototype& prototype);

    void draw() override;
    bool update(float dt) override;

    // Offsets across the flight line, one per effect made.
    const std::vector<float>& getOffsets() const { return m_offsets; }
    // The point an effect at that offset across the flight line sits on.
    Vector2 pointAcross(float offset) const;
    unsigned getCount() const { return m_count; }

private:
    unsigned m_count = 1;
    float m_delta = 0.0f;
    float m_halfSpread = 0.0f;
    std::vector<std::unique_ptr<cEmitter>> m_effects;
    std::vector<float> m_offsets;
};
