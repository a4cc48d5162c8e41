#pragma once

#include "guiButton.h"

#include <memory>

class cAnimatedProgress;

// A button with a progress bar ("progress_control") that animates from the
// shown value to each newly requested one, and a particle burst
// ("update_particle": "name", "position", "anchor") at the end of the fill
// each time a new value starts to show.
class guiProgressButton : public guiButton {
public:
    guiProgressButton(int id, Engine::iXML* node, const char* child, float shownRequest, float requestedValue);
    ~guiProgressButton() override;

    void draw() override;
    void update(float dt) override;
    bool isFinished() override { return m_shownRequest == m_requested; }

    void setRequested(float value) { m_requested = value; }
    cAnimatedProgress* getProgress() const { return m_progress.get(); }
    cEmitter* getParticle() const { return m_particle.get(); }

private:
    std::unique_ptr<cAnimatedProgress> m_progress;
    float m_shownRequest;
    float m_requested;
    bool m_burstPending = false;
    std::unique_ptr<cEmitter> m_particle;
    Vector2 m_particlePosition;
};
