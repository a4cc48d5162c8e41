/*
 * Shows one particle effect chosen by a tower's level from a sorted list of stages. A level change
 * swaps the emitter when another stage applies, and the position is remembered so that a later
 * emitter starts in the right place.
 */
#include "cTowerBurn.h"

#include "system/cEmitter.h"
#include "system/cExplodingManager.h"

#include "converters.h"
#include "iXML.h"

#include <algorithm>

cTowerBurn::cTowerBurn(const Engine::iXML* node)
{
    if (!node)
        return;
    const int count = node->getChildCount();
    for (int i = 0; i < count; ++i) {
        Engine::iXML* child = nullptr;
        if (!node->getChildAt(i, child) || !child)
            continue;
        sStage stage;
        Engine::stringToFloat(stage.threshold, child->getAttribute("threshold"));
        Engine::stringToNarrow(stage.effect, child->getAttribute("effect"));
        m_stages.push_back(stage);
    }
    // setLevel takes the first threshold above the level, which is the nearest one only in rising
    // order: with 0.3 and 0.6, level 0.5 picks 0.6, 0.2 picks 0.3 and 0.6 picks none.
    std::stable_sort(m_stages.begin(), m_stages.end(),
                     [](const sStage& a, const sStage& b) { return a.threshold < b.threshold; });
}

cTowerBurn::~cTowerBurn() = default;

void cTowerBurn::setLevel(float level)
{
    m_level = level;
    int found = -1;
    for (size_t i = 0; i < m_stages.size(); ++i) {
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
    // Staying in the same stage keeps the running emitter; spawning anew on each call would start
    // the fire over.
    if (m_burning && found == m_stage)
        return;
    m_burning = true;
    m_stage = found;
    m_emitter.reset();
    if (g_explodingManager && !m_stages[size_t(found)].effect.empty())
        m_emitter.reset(g_explodingManager->spawnExternal(m_stages[size_t(found)].effect.c_str(), &m_position, false));
}

void cTowerBurn::setPosition(const Vector2& position)
{
    m_position = position;
    if (m_emitter)
        m_emitter->setPosition(&m_position);
}

void cTowerBurn::draw()
{
    if (m_emitter)
        m_emitter->draw(-1);
}
