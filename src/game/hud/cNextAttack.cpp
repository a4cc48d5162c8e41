#include "cNextAttack.h"

#include "cWaveInfo.h"
#include "game/state/cGameState.h"
#include "game/world/cWorld.h"

#include "system/documents/layoutDocuments.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

namespace {

constexpr const char* kIconNames[cNextAttack::kClassCount] = {"icon_trooper", "icon_tank", "icon_aircraft"};

} // namespace

cNextAttack::cNextAttack(const cWorld* world)
    : m_world(world)
{
    Engine::iXML* document = acquireLayout(kFileName);
    if (!document || (document->getChildCount() == 0 && document->getAttributeCount() == 0)) {
        Engine::log("(EE) Next-attack panel: \"%s\" not found or empty.", kFileName);
        releaseLayout(&document);
        return;
    }
    if (!document->getAttribute("icon_delta").empty())
        Engine::stringToFloat(m_iconSpacing, document->getAttribute("icon_delta"));
    if (!document->getAttribute("position").empty())
        Engine::stringToVector2(m_position, document->getAttribute("position"));
    uint32_t anchor = 0;
    if (!document->getAttribute("anchor").empty())
        Engine::stringToUInt(anchor, document->getAttribute("anchor"));
    Vector2 survivalDelta;
    const cGameState* state = cGameState::getInstance();
    if (state && state->isSurvivalMode() && !document->getAttribute("delta_for_tournament").empty())
        Engine::stringToVector2(survivalDelta, document->getAttribute("delta_for_tournament"));
    m_position = m_position + survivalDelta;

    for (int c = 0; c < kClassCount; ++c) {
        m_icons[c] = std::make_unique<gfxSprite>(document, kIconNames[c]);
        m_icons[c]->setAnchor(int(anchor));
    }
    m_counter = std::make_unique<cWaveInfo>(0, document, "wave");
    m_counter->setOrigin(&survivalDelta);
    releaseLayout(&document);
}

cNextAttack::~cNextAttack() = default;

void cNextAttack::setWave(int number, int count)
{
    if (m_counter)
        m_counter->setWave(number, count);
}

void cNextAttack::placeIcons(const bool has[kClassCount], const Vector2& position, float spacing,
                             std::vector<Vector2>& out)
{
    out.clear();
    int k = 0;
    for (int c = 0; c < kClassCount; ++c)
        k += has[c] ? 1 : 0;
    float x = -(float(k - 1) * spacing) * 0.5f;
    for (int c = 0; c < kClassCount; ++c) {
        if (!has[c])
            continue;
        out.emplace_back(position.x + x, position.y);
        x += spacing;
    }
}

void cNextAttack::draw()
{
    if (m_counter)
        m_counter->draw();
    if (!m_world)
        return;
    bool has[kClassCount];
    for (int c = 0; c < kClassCount; ++c)
        has[c] = m_icons[c] && m_world->nextWaveHas(c);
    std::vector<Vector2> places;
    placeIcons(has, m_position, m_iconSpacing, places);
    size_t next = 0;
    for (int c = 0; c < kClassCount; ++c)
        if (has[c]) {
            const Vector2& place = places[next++];
            m_icons[c]->drawAt(place.x, place.y);
        }
}
