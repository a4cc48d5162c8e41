#include "cAnimatedText.h"

#include "system/render/cGlow.h"
#include "system/render/gfxFont.h"

#include "converters.h"
#include "iXML.h"

#include <cmath>
#include <cstdio>
#include <limits>

cAnimatedText::cAnimatedText(int id, Engine::iXML* node, const char* child) : guiText(id, node, child)
{
    Engine::iXML* settings = nullptr;
    if (node && child && node->getChild(child, settings) && settings)
        readSettings(settings);
}

cAnimatedText::cAnimatedText(int id, Engine::iXML* node) : guiText(id, node)
{
    if (node)
        readSettings(node);
}

cAnimatedText::~cAnimatedText() = default;

void cAnimatedText::readSettings(Engine::iXML* node)
{
    if (!node->getAttribute("speed").empty())
        Engine::stringToFloat(m_speed, node->getAttribute("speed"));
    m_glow = std::make_unique<cGlow>(0.5f, 0.9f, 0.5f);
}

void cAnimatedText::setValue(int target, bool immediate)
{
    if (immediate) {
        m_rate = 0.0f;
        m_target = target;
        m_value = float(target);
        rewrite();
        return;
    }
    if (target == m_target)
        return;
    m_target = target;
    m_countTime = 0.0f;
    const float difference = float(target) - std::ceil(m_value);
    // A speed of 0 (or less) would divide by zero and never arrive: any rate
    // of the right sign does, as the count ends when its time is up.
    m_rate = m_speed > 0.0f ? difference / m_speed : difference;
}

void cAnimatedText::update(float dt)
{
    if (m_glow)
        m_glow->update(dt);
    if (m_rate == 0.0f)
        return;
    m_value += m_rate * dt;
    m_countTime += dt;
    const float target = float(m_target);
    // A large count falls short of its target by rounding: it still ends on
    // the target once its time is up.
    if ((m_rate > 0.0f && m_value >= target) || (m_rate < 0.0f && m_value <= target) ||
        m_countTime >= m_speed - 1e-4f) {
        m_rate = 0.0f;
        m_value = target;
    }
    rewrite();
}

bool cAnimatedText::isFinished()
{
    return float(m_target) == std::trunc(m_value);
}

void cAnimatedText::rewrite()
{
    // Room for any int with its sign: the counter never cuts a number short.
    char buffer[16];
    const double shown = std::ceil(double(m_value));
    const int value = shown >= double(std::numeric_limits<int>::max())   ? std::numeric_limits<int>::max()
                      : shown <= double(std::numeric_limits<int>::min()) ? std::numeric_limits<int>::min()
                                                                         : int(shown);
    std::snprintf(buffer, sizeof buffer, "%d", value);
    setText(std::wstring(buffer, buffer + std::char_traits<char>::length(buffer)));
}

void cAnimatedText::draw()
{
    if (m_glow)
        m_glow->begin();
    guiText::draw();
    if (m_glow)
        m_glow->end();
}

Vector2 cAnimatedText::getPosition(Vector2& out) const
{
    out = guiText::getPosition();
    out.x += m_origin.x;
    out.y += m_origin.y;
    return out;
}

void cAnimatedText::setGlow(bool on)
{
    if (m_glow)
        m_glow->setEnabled(on);
}
