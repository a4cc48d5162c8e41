/*
 * Draws a number as a centred row of digit sprites whose scale and alpha come from a shared grow,
 * hold and fade motion. The constructor loads the sprites, show sets the text and restarts the
 * motion, and update advances it. Each draw lays the row out again, because its width changes with
 * the scale.
 */
#include "cWaveInfoEffect.h"

#include "system/documents/layoutDocuments.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>

cWaveInfoEffect::cWaveInfoEffect()
{
    readScreenSize();
    Engine::iXML* document = acquireLayout(kFileName);
    if (!document || document->getChildCount() == 0) {
        Engine::log("(EE) Wave banner: \"%s\" not found or empty; the wave number is not shown.", kFileName);
        releaseLayout(&document);
        return;
    }
    Engine::iXML* prefs = nullptr;
    if (document->getChild("prefs", prefs))
        m_motion.readPrefs(prefs, kFileName);
    Engine::iXML* digits = nullptr;
    if (document->getChild("digits", digits) && digits) {
        const int count = std::min(digits->getChildCount(), kMaxDigits);
        for (int i = 0; i < count; ++i) {
            Engine::iXML* node = nullptr;
            if (!digits->getChildAt(i, node) || !node)
                continue;
            uint32_t name = 0;
            Engine::stringToUInt(name, node->getAttribute("name"));
            // The remainder keeps the index below count, and so inside m_digits, whatever the file
            // says: with ten children, a name of 10 lands on digit 0. If two names meet on one
            // index, the first sprite stays.
            const int digit = int(name % uint32_t(count));
            if (m_digits[digit]) {
                Engine::log("(WW) Digit %d already defined", digit);
                continue;
            }
            m_digits[digit] = std::make_unique<gfxSprite>(node);
        }
    }
    releaseLayout(&document);
}

cWaveInfoEffect::~cWaveInfoEffect() = default;

void cWaveInfoEffect::readScreenSize()
{
    m_screenWidth = gfxRenderer::s_screenWidth;
    m_screenHeight = gfxRenderer::s_screenHeight;
}

void cWaveInfoEffect::show(int number)
{
    m_text = std::to_string(number);
    m_motion.start();
}

void cWaveInfoEffect::update(float dt)
{
    // The size is kept in members and read again only when the renderer reports a change.
    if (gfxRenderer::s_screenChanged)
        readScreenSize();
    m_motion.update(dt);
}

const gfxSprite* cWaveInfoEffect::getDigit(int digit) const
{
    return digit >= 0 && digit < kMaxDigits ? m_digits[digit].get() : nullptr;
}

// On an 800 by 600 screen, "12" with digits of 40 by 60 at scale 1.5 is 120 wide and 90 high, so y
// is 255 and the left edges are 340 and 400.
int cWaveInfoEffect::layout(std::vector<int>& xs, int& y) const
{
    const float scale = m_motion.scale;
    float width = 0.0f, height = 0.0f;
    for (char c : m_text) {
        // A digit the file lacks (or the minus sign) takes no room.
        if (const gfxSprite* sprite = getDigit(c - '0')) {
            width += float(sprite->getWidth()) * scale;
            height = std::max(height, float(sprite->getHeight()) * scale);
        }
    }
    int x = int((float(m_screenWidth) - width) / 2.0f);
    y = int((float(m_screenHeight) - height) / 2.0f);
    xs.clear();
    for (char c : m_text) {
        // Every character gets an entry, even one without a sprite, because draw indexes xs by the
        // position in the text.
        xs.push_back(x);
        if (const gfxSprite* sprite = getDigit(c - '0'))
            x = int(float(x) + float(sprite->getWidth()) * scale);
    }
    return int(width);
}

void cWaveInfoEffect::draw()
{
    if (m_motion.state == sGrowHoldFade::hidden)
        return;
    std::vector<int> xs;
    int y = 0;
    layout(xs, y);
    for (size_t i = 0; i < m_text.size(); ++i) {
        const int digit = m_text[i] - '0';
        gfxSprite* sprite = digit >= 0 && digit < kMaxDigits ? m_digits[digit].get() : nullptr;
        if (!sprite)
            continue;
        sprite->setAlpha(std::clamp(m_motion.alpha, 0.0f, 1.0f));
        sprite->drawTransformed(float(xs[i]), float(y), 0.0f, m_motion.scale, m_motion.scale);
    }
}
