/*
 * Pins one particle emitter to a moving unit. The constructor reads the offset and effect name,
 * follow() works out the world point from the unit's position and rotation, and draw() shows the
 * emitter.
 */
#include "cSmoke.h"

#include "converters.h"
#include "iXML.h"
#include "partTransform.h"
#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"

#include <string>

cSmoke::cSmoke(Engine::iXML* node)
{
    if (!node)
        return;
    Engine::stringToVector2(m_offset, node->getAttribute("position"));
    std::string name;
    Engine::stringToNarrow(name, node->getAttribute("name"));
    // An empty name leaves the emitter null, which the other methods check for.
    if (g_explodingManager && !name.empty())
        m_emitter.reset(g_explodingManager->spawnExternal(name.c_str(), nullptr, false));
}

cSmoke::~cSmoke() = default;

void cSmoke::follow(const Vector2& unitPosition, const cMatrix& unitTransform)
{
    m_point = placeOnUnit(unitPosition, unitTransform, m_offset);
    if (m_emitter)
        m_emitter->setPosition(&m_point);
}

void cSmoke::draw()
{
    if (m_emitter)
        m_emitter->draw(-1);
}
