/*
 * Keeps the picture, title and star count of one world and draws them at a common point and scale.
 * setPosition has to come before draw and hitTest whenever the icon moves, because it sets the
 * scale both of them use and moves the sprite that is tested.
 */
#include "cWorldIcon.h"
#include "system/render/layoutNodes.h"

#include "mapText.h"

#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "game/world/cWorld.h"
#include "system/render/gfxFont.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iXML.h"

#include <cmath>

namespace {

bool flag(Engine::iXML* node, const char* name)
{
    bool value = false;
    if (node)
        Engine::stringToBool(value, node->getAttribute(name));
    return value;
}

} // namespace

cWorldIcon::cWorldIcon(Engine::iXML* worldNode, float zeroScaleDistance, Engine::iXML* selectorNode, int worldIndex,
                       int maxStars)
    : m_worldIndex(worldIndex), m_zeroScaleDistance(zeroScaleDistance)
{
    m_worldNumber = cWorld::getWorldNumber(worldIndex);
    // Either the node's attribute or the world's number is enough to make it a survival world.
    m_survivalWorld = flag(worldNode, "survival_world") || m_worldNumber == cWorld::kSurvivalWorld;
    m_comicsWorld = cWorld::isComicsWorld(worldIndex);
    if (Engine::iXML* icon = childOf(worldNode, "icon"))
        m_icon = std::make_unique<gfxSprite>(icon);
    if (Engine::iXML* title = childOf(worldNode, "title")) {
        m_title = std::make_unique<gfxFont>(title);
        // The loaded size is kept because draw overwrites the font's multiplier each time; scaling
        // the current value instead would shrink the text further every frame.
        m_titleScale = m_title->getMultiplier();
    }
    if (Engine::iXML* stars = childOf(selectorNode, "info_stars")) {
        m_stars = std::make_unique<gfxFont>(stars);
        m_starsScale = m_stars->getMultiplier();
        // The loaded text is the format: stars won of stars to win.
        int won = 0;
        if (const cGameState* state = cGameState::getInstance())
            won = state->getInt(formatProfileKey(KEY_WORLD_STARS, m_worldNumber), 0);
        // This replaces the format with the finished text, so the count is fixed here and stars
        // won later need a new icon.
        m_stars->setText(formatInts(m_stars->getText(), {won, maxStars}));
    }
}

cWorldIcon::~cWorldIcon() = default;

void cWorldIcon::setPosition(float x, float y)
{
    m_x = x;
    m_y = y;
    if (m_zeroScaleDistance != 0.0f) {
        const int half = gfxRenderer::s_screenWidth / 2;
        // The scale is 1 at the centre and falls to both sides. With a width of 1000 and a
        // distance of 500, x = 0 gives 1 - sin(500 / 1000), about 0.52.
        m_scale = 1.0f - std::sin(std::fabs(float(half) - x) / (float(half) + m_zeroScaleDistance));
    }
    if (m_icon)
        m_icon->setPosition(Vector2(x, y));
}

void cWorldIcon::draw()
{
    if (m_icon) {
        m_icon->setColor(m_state != STATE_OPEN ? 0xFF969696u : 0xFFFFFFFFu);
        m_icon->drawTransformed(m_x, m_y, 0.0f, m_scale, m_scale);
    }
    auto drawFont = [this](gfxFont* font, float loaded) {
        font->setMultiplier(loaded * m_scale);
        const Vector2 own = *font->getPosition();
        // Only the vertical offset follows the scale: an own y of 100 at scale 0.5 is drawn at m_y
        // + 50.
        const Vector2 at(m_x + own.x, m_y + own.y * m_scale);
        font->drawAt(&at);
    };
    if (m_title)
        drawFont(m_title.get(), m_titleScale);
    if (m_stars && !m_survivalWorld && !m_comicsWorld)
        drawFont(m_stars.get(), m_starsScale);
}

bool cWorldIcon::hitTest(float x, float y) const
{
    // A world without a picture cannot be hit.
    return m_icon && m_icon->hitTest(Vector2(x, y), m_scale, m_scale);
}

void cWorldIcon::reload()
{
    if (m_icon)
        m_icon->reload();
    if (m_title)
        m_title->reload();
    if (m_stars)
        m_stars->reload();
}
