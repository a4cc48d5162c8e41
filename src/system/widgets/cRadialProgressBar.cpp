/*
 * Builds a circular bar as a triangle fan and draws it in one call. load() reads the picture,
 * rectangle, centre and direction, setProgress() turns them into vertices, and draw() sends
 * whatever vertices it finds. A load, a new start angle or a moved parent sprite therefore shows
 * only after the next setProgress(), and nothing is drawn before the first one.
 */
#include "cRadialProgressBar.h"

#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iResourceManager.h"
#include "iXML.h"
#include "textUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

bool readFlag(Engine::iXML* node, const char* name, bool fallback)
{
    const std::wstring& text = node->getAttribute(name);
    if (text.empty())
        return fallback;
    int32_t value = 0;
    Engine::stringToInt(value, text);
    return value != 0;
}

} // namespace

cRadialProgressBar::cRadialProgressBar(Engine::iXML* node, const char* child)
{
    Engine::iXML* found = nullptr;
    if (node && child && node->getChild(child, found) && found)
        load(found);
}

cRadialProgressBar::cRadialProgressBar(Engine::iXML* node)
{
    if (node)
        load(node);
}

cRadialProgressBar::~cRadialProgressBar() = default;

void cRadialProgressBar::load(Engine::iXML* node)
{
    if (!node)
        return;
    m_texture.reset();
    const std::string texture = Engine::toUtf8(node->getAttribute("texture"));
    if (!texture.empty())
        if (Engine::iResourceManager* manager = Engine::iResourceManager::getInstance())
            m_texture = gfxTextureRef::adopt(manager->getTexture(texture));
    std::istringstream rect(Engine::toUtf8(node->getAttribute("rect")));
    // The classic locale keeps the decimal separator a point under any program locale. All four
    // numbers must parse, or the former rectangle stays.
    rect.imbue(std::locale::classic());
    float values[4] = {0, 0, 0, 0};
    if (rect >> values[0] >> values[1] >> values[2] >> values[3])
        std::copy(values, values + 4, m_rect);
    const std::wstring& position = node->getAttribute("position");
    if (!position.empty())
        Engine::stringToVector2(m_position, position);
    // A load resets the start angle and the parent, so their setters must be called after it. The
    // two flags keep their former values when their attributes are missing.
    m_startAngle = 0;
    m_clockwise = readFlag(node, "clockwise", m_clockwise);
    m_increase = readFlag(node, "increase", m_increase);
    m_parent = nullptr;
}

void cRadialProgressBar::setProgress(float progress)
{
    // A decreasing bar turns a progress of 0.25 into 0.75 of the circle. NaN and infinities give 0
    // in either mode.
    float value = m_increase ? progress : 1.0f - progress;
    m_value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    m_vertices.clear();

    const float radius = m_rect[2] / 2;
    const float sweep = 2 * kPi * m_value;
    // A clockwise part begins at the start angle and the other kind ends at it, so the loop below
    // can count upwards in both cases. From angle 0, a counter-clockwise quarter runs from -pi/2
    // to 0.
    const float from = m_clockwise ? m_startAngle : m_startAngle - sweep;
    const float to = m_clockwise ? m_startAngle + sweep : m_startAngle;

    Vector2 centre = m_position;
    if (m_parent) {
        Vector2 anchored = *m_parent->getPosition();
        m_parent->applyAnchor(&anchored);
        centre += anchored;
    }
    m_vertices.push_back({centre.x, centre.y, 0, kWhite, 0.5f, 0.5f});
    auto rim = [&](float angle) {
        // Angle 0 points to the top: with the quarter turn taken off, c is 0 and s is -1, which
        // gives the texture point (0.5, 0).
        const float c = std::cos(angle - kPi / 2), s = std::sin(angle - kPi / 2);
        m_vertices.push_back({centre.x + radius * c, centre.y + radius * s, 0, kWhite, (c + 1) / 2, (s + 1) / 2});
    };
    float angle = from;
    rim(angle);
    // Each step is an eighth of the circle and the last is cut short at the end angle. Half a
    // circle gives rim points at 0, 45, 90, 135 and 180 degrees, so four triangles. The margin
    // keeps rounding from adding a sliver. A value of 0 leaves two vertices, which draw() skips.
    while (to - 0.001f > angle) {
        angle = std::min(angle + kPi / 4, to);
        rim(angle);
    }

    unsigned width = 0, height = 0;
    gfxTextureSize(m_texture.get(), width, height);
    if (width && height) {
        for (sGfxVertex& v : m_vertices) {
            // Maps 0..1 into the source rectangle: with x 64 and width 64 in a texture 256 wide,
            // 0.5 becomes 0.125 + 0.25 = 0.375.
            v.u = v.u * m_rect[2] / float(width) + m_rect[0] / float(width);
            v.v = v.v * m_rect[3] / float(height) + m_rect[1] / float(height);
        }
    }
}

void cRadialProgressBar::draw()
{
    if (m_vertices.size() < 3 || !gfxRenderer::hasInstance())
        return;
    gfxRenderer* renderer = gfxRenderer::getInstance();
    // Sprites queued earlier go out first, so the fan is drawn over them.
    renderer->flush();
    renderer->setTexture(m_texture.get(), 0);
    renderer->drawPrimitives(platform::Primitive::TriangleFan, int(m_vertices.size() - 2), sizeof(sGfxVertex),
                             m_vertices.data(), nullptr);
}
