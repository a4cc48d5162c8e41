/*
 * Shows one sprite in the centre of the screen after a countdown. start arms both the motion and
 * the delay; update uses up the delay before it lets the motion advance, and draw reads scale and
 * alpha from the motion. A file without a sign leaves the timing working with nothing to draw.
 */
#include "cWaveSplash.h"

#include "system/documents/layoutDocuments.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>
#include <cmath>

cWaveSplash::cWaveSplash(const std::string& fileName)
    : m_screenWidth(gfxRenderer::s_screenWidth)
    , m_screenHeight(gfxRenderer::s_screenHeight)
{
    Engine::iXML* document = acquireLayout(fileName);
    if (!document || (document->getChildCount() == 0 && document->getAttributeCount() == 0)) {
        Engine::log("(EE) Sign \"%s\" not found or empty.", fileName.c_str());
        releaseLayout(&document);
        return;
    }
    const std::wstring& delay = document->getAttribute("delay");
    if (!delay.empty()) {
        float read = 0.0f;
        Engine::stringToFloat(read, delay);
        // A value that is not finite is ignored and the delay stays 0; a negative one is raised to
        // 0.
        if (std::isfinite(read))
            m_delay = std::max(read, 0.0f);
    }
    Engine::iXML* prefs = nullptr;
    if (document->getChild("prefs", prefs))
        m_motion.readPrefs(prefs, fileName.c_str());
    Engine::iXML* sign = nullptr;
    if (document->getChild("sign", sign) && sign)
        m_sign = std::make_unique<gfxSprite>(sign);
    releaseLayout(&document);
}

cWaveSplash::~cWaveSplash() = default;

void cWaveSplash::start()
{
    m_motion.start();
    m_delayLeft = m_delay;
}

void cWaveSplash::update(float dt)
{
    if (gfxRenderer::s_screenChanged) {
        m_screenWidth = gfxRenderer::s_screenWidth;
        m_screenHeight = gfxRenderer::s_screenHeight;
    }
    if (m_motion.state == sGrowHoldFade::hidden)
        return;
    // Time left over is not passed on: with a delay of 0.5 and steps of 0.2, three updates go to
    // the delay and the fourth is the first to move the sign.
    if (m_delayLeft > 0.0f) {
        m_delayLeft -= dt;
        return;
    }
    m_motion.update(dt);
}

void cWaveSplash::draw()
{
    if (m_motion.state == sGrowHoldFade::hidden || !m_sign)
        return;
    const float scale = m_motion.scale;
    // A sign 200 wide at scale 2 on a screen 800 wide starts at x = 200, so it grows evenly about
    // the centre.
    const float x = (float(m_screenWidth) - float(m_sign->getWidth()) * scale) / 2.0f;
    const float y = (float(m_screenHeight) - std::max(float(m_sign->getHeight()) * scale, 0.0f)) / 2.0f;
    m_sign->setAlpha(std::clamp(m_motion.alpha, 0.0f, 1.0f));
    m_sign->drawTransformed(x, y, 0.0f, scale, scale);
}
