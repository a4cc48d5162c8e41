#pragma once

#include "iAppearEffect.h"

#include "Vector2.h"

// Slides (and with "appear_use_zoom" grows) an overlay from an anchored start
// point ("appear_pos", "appear_anchor") into its place over "appear_time"
// seconds, after a one-time "delay"; disappearing runs the same path back.
// The motion is linear in time. A freshly loaded effect counts as finished.
class cAppearEffect final : public iAppearEffect {
public:
    cAppearEffect() = default;
    ~cAppearEffect() = default;

    void load(Engine::iXML* node, const char* child) override;
    void apply(bool begin) override;
    void start(bool appearing) override;
    void update(float dt) override;
    bool isFinished() override { return m_elapsed >= m_appearTime; }
    bool isDisappearing() override { return !m_appearing; }

private:
    Vector2 m_startOffset;
    float m_startZoom = 1.0f;
    float m_appearTime = 0.0f;
    float m_elapsed = 0.0f;
    bool m_appearing = false;
    float m_delay = 0.0f;
    Vector2 m_appearPos;
    int m_appearAnchor = 0;
    Vector2 m_savedViewOffset;
    float m_savedZoom = 1.0f;
};
