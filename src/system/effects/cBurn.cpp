/*
 * Picks a burn effect from a damage level and keeps its emitter at the object's position. The
 * constructor reads and sorts the stages once; setLevel then swaps the emitter only when the
 * chosen stage changes, while setPosition and draw forward to whichever emitter exists.
 */
#include "cBurn.h"

#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"

#include "converters.h"
#include "iXML.h"

#include <algorithm>

cBurn::cBurn() = default;

cBurn::cBurn(Engine::iXML* node)
{
    if (!node)
        return;
    for (int i = 0; i < node->getChildCount(); ++i) {
        Engine::iXML* child = nullptr;
        if (!node->getChildAt(i, child) || !child)
            continue;
        sBurnStage stage;
        if (!child->getAttribute("threshold").empty())
            Engine::stringToFloat(stage.threshold, child->getAttribute("threshold"));
        Engine::stringToNarrow(stage.effect, child->getAttribute("effect"));
        m_stages.push_back(std::move(stage));
    }
    // The first match in setLevel wins, so the order matters; stages with equal thresholds keep
    // their document order.
    std::stable_sort(m_stages.begin(), m_stages.end(),
                     [](const sBurnStage& a, const sBurnStage& b) { return a.threshold < b.threshold; });
    m_stageCount = unsigned(m_stages.size());
}

cBurn::~cBurn() = default;

void cBurn::setLevel(float level)
{
    int found = -1;
    for (unsigned i = 0; i < m_stageCount; ++i) {
        // Strictly above: with thresholds 0.3 and 0.6, level 0.5 gives stage 1 and level 0.6 gives
        // none.
        if (m_stages[i].threshold > level) {
            found = int(i);
            break;
        }
    }
    if (found < 0) {
        m_emitter.reset();
        m_stage = -1;
        m_burning = false;
        return;
    }
    if (m_burning && found == m_stage)
        return;
    m_burning = true;
    m_stage = found;
    m_emitter.reset();
    if (g_explodingManager)
        m_emitter.reset(g_explodingManager->spawnExternal(m_stages[size_t(found)].effect.c_str(), &m_position, false));
}

void cBurn::setPosition(const Vector2& position)
{
    // Kept even without an emitter, because the next spawn starts here.
    m_position = position;
    if (m_emitter)
        m_emitter->setPosition(&m_position);
}

void cBurn::draw()
{
    if (m_emitter)
        m_emitter->draw(-1);
}
