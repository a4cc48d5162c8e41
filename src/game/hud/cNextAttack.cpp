/*
 * Shows which classes the next wave brings, with a wave counter. Draw first tries to put a row of
 * icons where each attacked path enters the view, with entryOnScreen finding the spot and
 * placeIcons spreading the icons around it. If no path gives a spot, one row is drawn at the
 * position from the layout. m_badges is rebuilt on each draw and holds the centres of the rows
 * drawn.
 */
#include "cNextAttack.h"

#include "cWaveInfo.h"
#include "game/state/cGameState.h"
#include "game/world/cMissionManager.h"
#include "game/world/cPanZoom.h"
#include "game/world/cPath.h"
#include "game/world/cWave.h"
#include "game/world/cWorld.h"

#include "system/render/gfxRenderer.h"

#include "system/documents/layoutDocuments.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "textUtils.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>
#include <sstream>

namespace {

// The order is the class index used by the has arrays, the wave's path classes and nextWaveHas, so
// it must not change alone.
constexpr const char* kIconNames[cNextAttack::kClassCount] = {"icon_trooper", "icon_tank", "icon_aircraft"};

} // namespace

cNextAttack::cNextAttack(const cWorld* world, const cPanZoom* camera)
    : m_world(world), m_camera(camera)
{
    Engine::iXML* document = acquireLayout(kFileName);
    if (!document || (document->getChildCount() == 0 && document->getAttributeCount() == 0)) {
        Engine::log("(EE) Next-attack panel: \"%s\" not found or empty.", kFileName);
        releaseLayout(&document);
        // Leaves the icons and the counter null, which is why setWave and draw test them.
        return;
    }
    if (!document->getAttribute("icon_delta").empty())
        Engine::stringToFloat(m_iconSpacing, document->getAttribute("icon_delta"));
    if (!document->getAttribute("position").empty())
        Engine::stringToVector2(m_position, document->getAttribute("position"));
    uint32_t anchor = 0;
    if (!document->getAttribute("anchor").empty())
        Engine::stringToUInt(anchor, document->getAttribute("anchor"));
    m_anchor = int(anchor);
    // Four numbers in the order left, top, right, bottom. Once a read fails the stream stays
    // failed, so "12 40" gives left 12, top 40 and 0 for the other two.
    std::istringstream inset(Engine::toUtf8(document->getAttribute("entry_inset")));
    for (float& side : m_inset)
        if (!(inset >> side))
            side = 0.0f;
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
    // Starts half the row's length left of the centre: three icons 40 apart go to -40, 0 and 40, a
    // single one to 0. Absent classes leave no gap.
    float x = -(float(k - 1) * spacing) * 0.5f;
    for (int c = 0; c < kClassCount; ++c) {
        if (!has[c])
            continue;
        out.emplace_back(position.x + x, position.y);
        x += spacing;
    }
}

bool cNextAttack::entryOnScreen(const cPath& path, const cPanZoom& camera, const float inset[4], float halfWidth,
                                Vector2& out)
{
    const float width = float(gfxRenderer::s_screenWidth), height = float(gfxRenderer::s_screenHeight);
    // Every fourth sample (about two pixels apart) finds the edge closely enough.
    const std::vector<Vector2>& samples = path.getSamples();
    for (size_t i = 0; i < samples.size(); i += 4) {
        const Vector2 at = camera.worldToScreen(samples[i]);
        // The first sample inside the bare screen counts as the entry; the insets only move the
        // result.
        if (at.x < 0.0f || at.y < 0.0f || at.x > width || at.y > height)
            continue;
        // Keeps the whole row inside the insets: width 800, insets of 10 and a half width of 30
        // allow centres from 40 to 760.
        const float left = inset[0] + halfWidth, right = width - inset[2] - halfWidth;
        const float top = inset[1], bottom = height - inset[3];
        // If the insets and the row leave no room, left exceeds right and the middle of the screen
        // is used instead of an impossible clamp.
        out.x = left <= right ? std::min(std::max(at.x, left), right) : width * 0.5f;
        out.y = top <= bottom ? std::min(std::max(at.y, top), bottom) : height * 0.5f;
        return true;
    }
    return false;
}

void cNextAttack::drawRow(const bool has[kClassCount], const Vector2& centre, int anchor)
{
    std::vector<Vector2> places;
    placeIcons(has, centre, m_iconSpacing, places);
    size_t next = 0;
    // The places are packed, so next advances only for icons drawn. Draw sets has[c] only where
    // the icon exists, which keeps the two in step.
    for (int c = 0; c < kClassCount; ++c)
        if (has[c] && m_icons[c]) {
            // Set on each draw because the same sprites serve both the path rows, with anchor 0,
            // and the fixed row, with m_anchor.
            m_icons[c]->setAnchor(anchor);
            const Vector2& place = places[next++];
            m_icons[c]->drawAt(place.x, place.y);
        }
}

void cNextAttack::draw()
{
    m_badges.clear();
    if (m_counter)
        m_counter->draw();
    if (!m_world)
        return;
    const cMissionManager* missions = m_world->getMissionManager();
    // Null without a mission manager; the path rows are then skipped and the fixed row is tried.
    const cWave* next = missions ? missions->getWave(m_world->getCurrentWave() + 1) : nullptr;
    if (m_camera && next) {
        for (const auto& [pathId, classes] : next->getPathClasses()) {
            const cPath* path = m_world->findPath(int(pathId));
            bool has[kClassCount];
            int count = 0;
            for (int c = 0; c < kClassCount; ++c) {
                has[c] = m_icons[c] && classes[size_t(c)];
                count += has[c] ? 1 : 0;
            }
            // Half the widest icon shown. Added to half the distance between the outer icons it
            // gives the row's half width: three icons 40 apart and 32 wide make 40 + 16 = 56.
            float iconHalf = 0.0f;
            for (int c = 0; c < kClassCount; ++c)
                if (has[c])
                    iconHalf = std::max(iconHalf, float(m_icons[c]->getWidth()) * 0.5f);
            Vector2 centre;
            if (!path || count == 0 ||
                !entryOnScreen(*path, *m_camera, m_inset, float(count - 1) * m_iconSpacing * 0.5f + iconHalf, centre))
                continue;
            m_badges.push_back(centre);
            drawRow(has, centre, 0);
        }
        // One path row is enough to replace the fixed row.
        if (!m_badges.empty())
            return;
    }
    bool has[kClassCount];
    for (int c = 0; c < kClassCount; ++c)
        has[c] = m_icons[c] && m_world->nextWaveHas(c);
    if (std::none_of(has, has + kClassCount, [](bool b) { return b; }))
        return;
    // The badge records the anchored screen point, worked out on a copy. The row itself gets the
    // plain m_position, since its sprites are given the anchor in drawRow.
    Vector2 onScreen = m_position;
    gfxObject::anchorPoint(m_anchor, onScreen.x, onScreen.y);
    m_badges.push_back(onScreen);
    drawRow(has, m_position, m_anchor);
}
