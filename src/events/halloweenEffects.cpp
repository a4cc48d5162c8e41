/*
 * Helpers for lists of particle effects, which are loaded from the children of a node, then
 * restarted, updated and drawn together, if wanted in plain screen coordinates. Alongside are
 * delayed sounds, checked money bounds and the flight of a list toward an aim. A flight needs
 * rememberStarts before place, because place works from the remembered positions.
 */
#include "halloweenEffects.h"

#include "system/render/gfxRenderer.h"
#include "system/sound/cGameSoundManager.h"
#include "system/widgets/cParticleEffect.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "mathUtils.h"

#include <cmath>

namespace halloween {

void loadEffects(Engine::iXML* node, const Vector2& offset, tEffects& out)
{
    if (!node)
        return;
    for (int i = 0; i < node->getChildCount(); ++i) {
        Engine::iXML* child = nullptr;
        if (node->getChildAt(i, child) && child)
            out.push_back(std::make_unique<cParticleEffect>(0, child, offset, true));
    }
}

// Adds one list per point even when the node is null and the list stays empty, so an out that
// starts empty ends up with the same indices as points.
void loadEffectsAt(Engine::iXML* node, const std::vector<Vector2>& points, std::vector<tEffects>& out)
{
    for (const Vector2& point : points) {
        tEffects effects;
        loadEffects(node, Vector2(), effects);
        for (auto& effect : effects)
            effect->setPosition(&point);
        out.push_back(std::move(effects));
    }
}

void restartAll(tEffects& effects)
{
    for (auto& effect : effects)
        effect->restart();
}

void updateAll(tEffects& effects, float dt)
{
    for (auto& effect : effects)
        effect->update(dt);
}

void drawAll(const tEffects& effects)
{
    for (const auto& effect : effects)
        effect->draw();
}

void drawOnScreen(const tEffects& first, const tEffects* second)
{
    if (!gfxRenderer::hasInstance())
        return;
    gfxRenderer* renderer = gfxRenderer::getInstance();
    renderer->flush();
    const float zoom = renderer->getZoom();
    float x = 0.0f, y = 0.0f;
    renderer->getViewOffset(&x, &y);
    renderer->setZoom(1.0f);
    renderer->setViewOffset(0.0f, 0.0f);
    renderer->applyView();
    drawAll(first);
    if (second)
        drawAll(*second);
    renderer->setZoom(zoom);
    renderer->setViewOffset(x, y);
    renderer->applyView();
    renderer->flush();
}

void cTimedSounds::load(Engine::iXML* node)
{
    if (!node)
        return;
    for (int i = 0; i < node->getChildCount(); ++i) {
        Engine::iXML* child = nullptr;
        if (!node->getChildAt(i, child) || !child)
            continue;
        // Name and delay are stored as a pair at the same index; a child without a name still
        // takes an entry, which update lets run out silently.
        std::string name;
        Engine::stringToNarrow(name, child->getAttribute("name"));
        float delay = 0.0f;
        Engine::stringToFloat(delay, child->getAttribute("delay"));
        m_names.push_back(name);
        m_delays.push_back(delay);
    }
}

void cTimedSounds::update(float dt)
{
    for (size_t i = 0; i < m_names.size() && i < m_delays.size(); ++i) {
        if (m_delays[i] < 0.0f)
            continue;
        m_delays[i] -= dt;
        if (m_delays[i] <= 0.0f) {
            // -1 marks the sound as done, and the test above skips it from then on; left at
            // exactly 0 it would play again. A delay of 0 plays on the first update.
            m_delays[i] = -1.0f;
            if (!m_names[i].empty() && g_gameSoundManager)
                g_gameSoundManager->play(m_names[i]);
        }
    }
}

bool readMoneyBounds(Engine::iXML* node, const char* what, int& low, int& high, int& ratio)
{
    int32_t l = 0, h = 0, r = 0;
    Engine::stringToInt(l, node->getAttribute("low_bound"));
    Engine::stringToInt(h, node->getAttribute("high_bound"));
    Engine::stringToInt(r, node->getAttribute("ratio"));
    // INT32_MAX is refused because drawMoneyAmount adds 1 to the upper bound, which would
    // overflow. On refusal the caller's three values stay as they were.
    if (r <= 0 || l < 0 || h < l || h == INT32_MAX) {
        Engine::log("(EE) \"%s\": needs 0 <= low_bound <= high_bound and ratio above 0 (got %d, %d, %d); "
                    "it is left out.",
                    what, int(l), int(h), int(r));
        return false;
    }
    low = l;
    high = h;
    ratio = r;
    return true;
}

int drawMoneyAmount(int low, int high, int ratio)
{
    const int r = Engine::randomInt(low, high + 1);
    // Integer division drops the remainder: with a ratio of 25, 137 gives 125. The result can lie
    // below low, as 110 gives 100 even when low is 105. A ratio of 0 would divide by zero;
    // readMoneyBounds rules it out.
    return ratio * (r / ratio);
}

void sFlight::load(Engine::iXML* node)
{
    if (!node)
        return;
    Engine::stringToFloat(delay, node->getAttribute("main_effect_delay"));
    Engine::stringToFloat(time, node->getAttribute("main_effect_time"));
    Engine::stringToVector2(aim, node->getAttribute("main_effect_aim"));
    Engine::stringToVector2(arc, node->getAttribute("main_effect_max_arc"));
    Engine::stringToFloat(maxScale, node->getAttribute("max_scale"));
    int32_t p = period;
    Engine::stringToInt(p, node->getAttribute("period"));
    // A period below 1 becomes 1, and a negative time below becomes 0, which place takes as no
    // movement at all.
    period = p > 0 ? p : 1;
    if (time < 0.0f)
        time = 0.0f;
}

void sFlight::rememberStarts(const tEffects& effects)
{
    // Entry i belongs to effect i, so the starts have to be taken again whenever the list changes.
    starts.clear();
    for (const auto& effect : effects)
        starts.push_back(*effect->getPosition());
}

void sFlight::place(tEffects& effects) const
{
    if (time <= 0.0f)
        return;
    // elapsed is not limited here: past time, the effects would go beyond the aim. Halfway from
    // (0, 0) to (100, 0) with an arc of (0, -40) they stand at (50, -40).
    const float f = elapsed / time;
    const float s = std::sin(f * 3.1415927f);
    for (size_t i = 0; i < effects.size() && i < starts.size(); ++i) {
        const Vector2 at = starts[i] + (aim - starts[i]) * f + arc * s;
        effects[i]->setPosition(&at);
    }
}

} // namespace halloween
