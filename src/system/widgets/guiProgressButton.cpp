/*
 * Layers a progress bar and a particle emitter over an ordinary button. The constructor places the
 * bar at the requested value and leaves the emitter held. Each visible update compares the
 * requested value with the one last shown, and a difference starts the bar's animation and one
 * burst. draw then paints button, bar and emitter in that order.
 */
#include "guiProgressButton.h"

#include "cAnimatedProgress.h"
#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxObject.h"

#include "converters.h"
#include "iXML.h"

guiProgressButton::guiProgressButton(int id, Engine::iXML* node, const char* child, float shownRequest,
                                     float requestedValue)
    : guiButton(id, node, child), m_progress(std::make_unique<cAnimatedProgress>()), m_shownRequest(shownRequest),
      m_requested(requestedValue)
{
    Engine::iXML* own = nullptr;
    if (!node || !child || !node->getChild(child, own) || !own)
        return;
    Engine::iXML* progress = nullptr;
    if (own->getChild("progress_control", progress) && progress) {
        m_progress->load(progress);
        m_progress->setVisible(true);
        m_progress->setTarget(m_requested, true);
    }
    Engine::iXML* particle = nullptr;
    if (own->getChild("update_particle", particle) && particle) {
        std::string name;
        Engine::stringToNarrow(name, particle->getAttribute("name"));
        Engine::stringToVector2(m_particlePosition, particle->getAttribute("position"));
        uint32_t anchor = 0;
        Engine::stringToUInt(anchor, particle->getAttribute("anchor"));
        if (anchor != 0)
            gfxObject::anchorPoint(int(anchor), m_particlePosition.x, m_particlePosition.y);
        if (!name.empty() && g_explodingManager)
            m_particle.reset(g_explodingManager->spawnExternal(name.c_str(), &m_particlePosition, false));
        // draw skips a held emitter, so nothing shows until update restarts it.
        if (m_particle)
            m_particle->m_state = cEmitter::STATE_HELD;
    }
}

guiProgressButton::~guiProgressButton() = default;

void guiProgressButton::update(float dt)
{
    if (!m_visible)
        return;
    // The bar first goes back to the old value, then heads for the new one. Built with 0.2 shown
    // and 0.5 requested, it starts from 0.2 at the first visible update.
    if (m_requested != m_shownRequest) {
        m_progress->setTarget(m_shownRequest, true);
        m_progress->setTarget(m_requested, false);
        m_shownRequest = m_requested;
        m_burstPending = true;
    }
    m_progress->update(dt);
    // Runs after the bar's own update, so the burst sits at this frame's fill width.
    if (m_burstPending && m_particle) {
        m_particle->moveTo(Vector2(m_progress->getFillWidth() + m_particlePosition.x, m_particlePosition.y));
        m_particle->restart();
    }
    m_burstPending = false;
}

void guiProgressButton::draw()
{
    guiButton::draw();
    m_progress->draw();
    if (m_particle && m_particle->m_state != cEmitter::STATE_HELD)
        m_particle->draw(-1);
}
