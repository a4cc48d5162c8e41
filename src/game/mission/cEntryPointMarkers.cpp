/*
 * Shows where units will come in by placing a pulsing marker on the inset border of the view for
 * each path switched on. setVisible and reset choose the paths, update moves one alpha shared by
 * the three sprites, and draw recomputes the positions from the camera every time. The points of
 * the last draw stay in m_placed, which also serves to keep markers apart.
 */
#include "cEntryPointMarkers.h"

#include "game/world/cPanZoom.h"
#include "game/world/cPath.h"
#include "game/world/cWorld.h"
#include "game/world/geometry.h"

#include "system/particles/cMatrix.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iFileManager.h"
#include "iResourceManager.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

#include <cmath>
#include <sstream>

namespace {

constexpr const char* kFile = "game/entrypointmarkers.xml";

uint32_t withAlpha(uint32_t argb, float alpha)
{
    // The colour's own alpha is replaced, not scaled: 0.5 gives 127 after truncation, 1 gives 255.
    return (argb & 0x00FFFFFFu) | uint32_t(int(alpha * 255.0f) & 0xFF) << 24;
}

} // namespace

cEntryPointMarkers::cEntryPointMarkers(const cWorld* world, const cPanZoom* camera)
    : m_world(world), m_camera(camera)
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (!files || !resources || !files->isExist(kFile))
        return;
    Engine::iXML* root = resources->getXML(kFile);
    if (root) {
        float speed = 1.0f;
        if (!root->getAttribute("speed").empty())
            Engine::stringToFloat(speed, root->getAttribute("speed"));
        // The value read is the seconds one fade takes: "speed" 2 gives a step of 0.5 a second, so
        // fading out and back in lasts four seconds. Zero would divide by zero and gives 1
        // instead.
        m_period = speed != 0.0f ? 1.0f / speed : 1.0f;
        std::string borders = Engine::toUtf8(root->getAttribute("borders"));
        // Commas become blanks so that the stream can read "10,20,10,20"; reading stops at the
        // first piece that is no number.
        for (char& c : borders)
            if (c == ',')
                c = ' ';
        std::istringstream in(borders);
        for (float value = 0; in >> value;)
            m_borders.push_back(value);
        // The three sprites are made together or not at all, so later code tests m_marker or
        // m_exclamation for all of them.
        m_marker = std::make_unique<gfxSprite>(root, "marker");
        m_shadow = std::make_unique<gfxSprite>(root, "shadow");
        m_exclamation = std::make_unique<gfxSprite>(root, "exclamation");
        m_markerColor = m_marker->getColor();
        m_shadowColor = m_shadow->getColor();
        m_exclamationColor = m_exclamation->getColor();
    }
    resources->release(kFile);
}

cEntryPointMarkers::~cEntryPointMarkers() = default;

void cEntryPointMarkers::setVisible(int pathId, bool on)
{
    m_shown[pathId] = on;
}

bool cEntryPointMarkers::isShown(int pathId) const
{
    const auto it = m_shown.find(pathId);
    return it != m_shown.end() && it->second;
}

void cEntryPointMarkers::reset()
{
    m_shown.clear();
    m_alpha = 1.0f;
    m_fadingIn = false;
}

void cEntryPointMarkers::update(float dt)
{
    const float step = m_period * dt;
    if (!m_fadingIn) {
        // The alpha is pinned at each end before the direction turns, so a long frame cannot carry
        // it outside 0 to 1.
        m_alpha -= step;
        if (m_alpha <= 0.0f) {
            m_alpha = 0.0f;
            m_fadingIn = true;
        }
    } else {
        m_alpha += step;
        if (m_alpha >= 1.0f) {
            m_alpha = 1.0f;
            m_fadingIn = false;
        }
    }
    if (m_marker) {
        m_marker->setColor(withAlpha(m_markerColor, m_alpha));
        m_shadow->setColor(withAlpha(m_shadowColor, m_alpha));
        m_exclamation->setColor(withAlpha(m_exclamationColor, m_alpha));
    }
}

// Insets are taken modulo the list's length; an empty list insets nothing.
float cEntryPointMarkers::border(size_t i) const
{
    // One value serves all four sides; two values 5 and 8 give left and right 5, top and bottom 8.
    return m_borders.empty() ? 0.0f : m_borders[i % m_borders.size()];
}

const Vector2* cEntryPointMarkers::findOverlap(const Vector2& p, float spacing) const
{
    for (const Vector2& placed : m_placed) {
        const float dx = placed.x - p.x, dy = placed.y - p.y;
        if (std::sqrt(dx * dx + dy * dy) < spacing)
            return &placed;
    }
    return nullptr;
}

void cEntryPointMarkers::draw()
{
    m_placed.clear();
    if (!m_world || !m_camera)
        return;
    const float z = m_camera->getZoom();
    const Vector2 o = m_camera->getOffset();
    // The visible part of the world: a screen 800 wide at zoom 2 shows 400 world units.
    const float w = float(gfxRenderer::s_screenWidth) / z, h = float(gfxRenderer::s_screenHeight) / z;
    const Vector2 tl(o.x + border(0), o.y + border(1)), tr(o.x + w - border(2), o.y + border(1));
    const Vector2 bl(o.x + border(0), o.y + h - border(3)), br(o.x + w - border(2), o.y + h - border(3));
    const Vector2 c(o.x + w / 2, o.y + h / 2);
    const float exclamationW = m_exclamation ? float(m_exclamation->getWidth()) : 0.0f;
    const float exclamationH = m_exclamation ? float(m_exclamation->getHeight()) : 0.0f;

    for (const auto& [id, shown] : m_shown) {
        if (!shown)
            continue;
        cPath* path = m_world->findPath(id);
        if (!path)
            continue;
        Vector2 s(0, 0);
        path->getPosition(0.0f, s);
        const Vector2 d(s.x - c.x, s.y - c.y);
        const float a = std::atan2(d.y, d.x);
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // The ray's length is the distance from the world's origin to the view's centre. While the
        // camera offset is not negative, that is at least half the view's diagonal, so the ray
        // gets past the inset border in any direction.
        const float reach = std::sqrt(c.x * c.x + c.y * c.y);
        const Vector2 e = length > 0.0f ? Vector2(c.x + d.x / length * reach, c.y + d.y / length * reach) : c;
        struct sEdge {
            Vector2 a, b;
            bool horizontal;
        };
        const sEdge edges[] = {{tl, tr, true}, {bl, br, true}, {tl, bl, false}, {tr, br, false}};
        Vector2 p;
        bool horizontal = false, crossed = false;
        for (const sEdge& edge : edges) {
            if (segmentsIntersect(c, e, edge.a, edge.b) && lineIntersection(c, e, edge.a, edge.b, p)) {
                horizontal = edge.horizontal;
                crossed = true;
                break;
            }
        }
        // A path starting exactly at the view's centre has no direction: its ray shrinks to a
        // point, crosses no edge and gets no marker.
        if (!crossed) {
            Engine::log("Path (id %d) inside level, but his start point should be outside.", id);
            continue;
        }
        // On the top and bottom edges a marker moves sideways by the exclamation's width, on the
        // side edges down by its height. With a width of 30 and a neighbour at x 100, a marker
        // meant for 110 goes to 130.
        if (const Vector2* near = findOverlap(p, horizontal ? exclamationW : exclamationH))
            p = horizontal ? Vector2(near->x + exclamationW, near->y) : Vector2(near->x, near->y + exclamationH);
        m_placed.push_back(p);
        Vector2 screen = m_camera->worldToScreen(p);
        screen.x = std::ceil(screen.x);
        screen.y = std::ceil(screen.y);
        if (!m_marker)
            continue;
        m_shadow->drawTransformed(screen.x, screen.y, a, 1.0f, 1.0f);
        m_marker->drawTransformed(screen.x, screen.y, a, 1.0f, 1.0f);
        // The exclamation's offset is turned by the arrow's angle, but the sprite itself is drawn
        // upright.
        const Vector2 offset = *m_exclamation->getPosition();
        const float cs = std::cos(a), sn = std::sin(a);
        m_exclamation->drawAt(std::ceil(screen.x + offset.x * cs - offset.y * sn),
                              std::ceil(screen.y + offset.x * sn + offset.y * cs));
    }
}
