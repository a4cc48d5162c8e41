/*
 * Plays a short queue of banners, each through fade in, hold and fade out, driven by update. start
 * fills the queue and showNext takes a banner from its end and restarts the clock. All banners
 * share one colour, whose alpha carries the fade, and visibility picks the one on screen. The
 * state alone tells whether anything is playing: when idle, draw does nothing.
 */
#include "cCollectHeroTowers.h"

#include "cBanner.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/widgets/guiManager.h"

#include "converters.h"
#include "iXML.h"

#include <algorithm>
#include <cmath>

namespace {

// An infinite or NaN time would keep a step from ending properly, so the fallback replaces it.
float readTime(Engine::iXML* node, const char* name, float fallback)
{
    float value = fallback;
    Engine::stringToFloat(value, node->getAttribute(name));
    return std::isfinite(value) ? value : fallback;
}

} // namespace

cCollectHeroTowers::cCollectHeroTowers() : m_widgets(std::make_unique<guiManager>())
{
    Engine::iXML* document = acquireLayout(kFile);
    if (!document)
        return;
    m_timeUp = readTime(document, "time_up", m_timeUp);
    m_timeDown = readTime(document, "time_down", m_timeDown);
    m_timeout = readTime(document, "timeout", m_timeout);
    m_widgets->add(new cBanner(1, document, "mission_over"));
    m_widgets->add(new cBanner(2, document, "game_over"));
    m_widgets->add(new cBanner(3, document, "management"));
    releaseLayout(&document);
}

cCollectHeroTowers::~cCollectHeroTowers() = default;

void cCollectHeroTowers::start(bool lost)
{
    stop();
    // Last in, first out: "mission_over" shows first.
    if (!lost) {
        m_pending.push_back(BANNER_MANAGEMENT);
        m_pending.push_back(BANNER_MISSION_OVER);
    }
    showNext();
}

void cCollectHeroTowers::stop()
{
    m_state = STATE_IDLE;
    // One pop empties the queue: start pushes at most two banners and its showNext takes one at
    // once.
    if (!m_pending.empty())
        m_pending.pop_back();
}

void cCollectHeroTowers::showNext()
{
    if (m_pending.empty())
        return;
    m_clock = 0.0f;
    m_state = STATE_FADE_IN;
    const int kind = m_pending.back();
    m_pending.pop_back();
    // Widget ids are one above the eBanner values.
    m_widgets->setVisible(1, kind == BANNER_MISSION_OVER);
    m_widgets->setVisible(2, kind == BANNER_GAME_OVER);
    m_widgets->setVisible(3, kind == BANNER_MANAGEMENT);
    // Transparent before the first draw, so the banner does not flash at the alpha the last one
    // left.
    setAlpha(0.0f);
    m_widgets->reset();
}

void cCollectHeroTowers::update(float dt)
{
    m_widgets->update(dt);
    if (m_state == STATE_IDLE)
        return;
    // The fade-out test keeps a held pointer from restarting the clock every frame.
    if (cApp::isTouchDown() && m_state != STATE_FADE_OUT) {
        stop();
        // Overrides the idle state stop has just set, so the current banner still fades out,
        // beginning in this same update.
        m_clock = m_timeDown;
        m_state = STATE_FADE_OUT;
    }
    float alpha = 1.0f;
    // A time of 0 is a step taken at once: no division by it.
    switch (m_state) {
    case STATE_FADE_IN:
        m_clock += dt;
        // With a time of 2 seconds, a clock of 0.5 gives an alpha of 0.25.
        alpha = m_timeUp > 0.0f ? m_clock / m_timeUp : 1.0f;
        if (m_clock >= m_timeUp) {
            m_state = STATE_HOLD;
            m_clock = m_timeout;
            alpha = 1.0f;
        }
        break;
    case STATE_HOLD:
        m_clock -= dt;
        if (m_clock <= 0.0f) {
            m_clock = m_timeDown;
            m_state = STATE_FADE_OUT;
        }
        break;
    case STATE_FADE_OUT:
        m_clock -= dt;
        alpha = m_timeDown > 0.0f ? m_clock / m_timeDown : 0.0f;
        if (m_clock <= 0.0f) {
            m_clock = 0.0f;
            m_state = STATE_IDLE;
            alpha = 0.0f;
        }
        break;
    default:
        break;
    }
    // The next banner starts in the update that ends the last one. Alpha is 0 at this point, which
    // agrees with what showNext sets.
    if (m_state == STATE_IDLE)
        showNext();
    setAlpha(alpha);
}

void cCollectHeroTowers::setAlpha(float alpha)
{
    // An alpha of 0.5 gives 127, so the colour becomes 0x7FFFFFFF: white at half strength.
    const int byte = int(std::floor(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    m_color = (uint32_t(byte) << 24) | 0x00FFFFFFu;
    m_widgets->setColor(m_color);
}

int cCollectHeroTowers::getAlpha() const
{
    return int(m_color >> 24);
}

int cCollectHeroTowers::getShownBanner() const
{
    // A finished banner keeps its visible flag, so the flags mean nothing while idle.
    if (m_state == STATE_IDLE)
        return -1;
    for (int id = 1; id <= 3; ++id)
        if (guiObject* banner = m_widgets->findById(id); banner && banner->isVisible())
            return id - 1;
    return -1;
}

void cCollectHeroTowers::draw()
{
    if (m_state != STATE_IDLE)
        m_widgets->draw();
}
