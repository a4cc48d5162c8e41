/*
 * Runs a slide show as a small state machine over the children of one layout. loadStep() completes
 * the preload, takes the document and calls showNextImage(), which builds the next usable picture
 * and sets its first phase. update() moves the alpha through fade in, hold and fade out, then asks
 * for the next picture. The document stays held until unloading, because each child is read only
 * when its turn comes. The end travels through draw(): it copies the finished phase into
 * m_finished, which update() reports.
 */
#include "cSplash.h"

#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iXML.h"

namespace {

constexpr const char* kSplashFile = "splash/splash.xml";

void readFloat(Engine::iXML* node, const char* key, float& value)
{
    // A missing or empty attribute leaves the value alone, which is how earlier settings carry on
    // to later pictures.
    const std::wstring& text = node->getAttribute(key);
    if (!text.empty())
        Engine::stringToFloat(value, text);
}

bool isZero(const Engine::DXColor& c)
{
    return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f;
}

} // namespace

cSplash::cSplash() = default;

cSplash::~cSplash()
{
    releaseDocument();
}

void cSplash::releaseDocument()
{
    releaseLayout(&m_document);
}

void cSplash::prepareResources()
{
    setOnePerStep(false);
    setResourceFiles({kSplashFile});
}

bool cSplash::loadStep()
{
    // The document is opened only after the base class reports its preload done.
    if (!cResourceLoader::loadStep())
        return false;
    // Gives back the document of an earlier load, so that the pointer is not overwritten while
    // still held.
    releaseDocument();
    m_document = acquireLayout(kSplashFile);
    if (m_document) {
        readFloat(m_document, "speed_normal", m_speedNormal);
        readFloat(m_document, "speed_hi", m_speedHi);
        readFloat(m_document, "timeout", m_timeout);
    }
    m_shown = 0;
    showNextImage();
    return true;
}

void cSplash::unloadResources()
{
    m_image.reset();
    releaseDocument();
    cResourceLoader::unloadResources();
}

void cSplash::showNextImage()
{
    for (;;) {
        Engine::iXML* child = nullptr;
        // m_shown is both the index of the next child and the number taken so far, skipped ones
        // included.
        if (!m_document || !m_document->getChildAt(m_shown, child) || !child) {
            m_phase = PHASE_FINISHED;
            return;
        }
        // These write to the members, so a change lasts: with a root timeout of 3 and 1 on the
        // second child, the third child is also held for 1 second. The back colour below is reset
        // for each child instead.
        readFloat(child, "speed_normal", m_speedNormal);
        readFloat(child, "speed_hi", m_speedHi);
        readFloat(child, "timeout", m_timeout);
        m_backColor = Engine::DXColor();
        if (!child->getAttribute("back_color").empty())
            Engine::stringToColor(m_backColor, child->getAttribute("back_color"));

        m_image = std::make_unique<gfxSprite>(child);
        m_image->setAlpha(0.0f);
        // Counted before the texture test; otherwise a child without a texture would be tried
        // forever.
        ++m_shown;
        if (!m_image->hasTexture())
            continue;

        unsigned width = 0, height = 0;
        gfxTextureSize(m_image->getTexture(), width, height);
        sGfxRect rect;
        rect.width = float(width);
        rect.height = float(height);
        rect.empty = false;
        m_image->setRect(rect);
        m_image->setAnchor(GFX_ANCHOR_CENTER);
        m_image->setHotspot(Point(int(width / 2), int(height / 2)));

        m_phase = PHASE_FADE_IN;
        m_held = 0.0f;
        // Skipped children count too, so only the layout's very first child can start fully
        // visible.
        if (m_shown == 1) {
            m_phase = PHASE_HOLD;
            m_image->setAlpha(1.0f);
        }
        // Undoes the fast speed that a tap may have set for the picture before.
        m_speed = m_speedNormal;
        return;
    }
}

int cSplash::update(float dt)
{
    // A splash that found no picture has nothing to fade: it only reports.
    if (!m_image || m_phase == PHASE_FINISHED)
        return m_finished ? 1 : 0;

    const float alpha = m_image->getAlpha();
    // A tap during the fade in starts the fade out from the alpha reached so far. It can skip the
    // hold phase, so the singletons are requested here as well.
    if (m_phase != PHASE_FADE_OUT && cApp::isPointerChanged(0)) {
        m_speed = m_speedHi;
        m_phase = PHASE_FADE_OUT;
        cApp::createGameSingletons();
    }
    switch (m_phase) {
    case PHASE_FADE_IN: {
        const float a = alpha + m_speed * dt;
        // At speed 0.5 a full fade takes about 2 seconds. Exactly 1 is not yet past the end, so
        // the hold then begins one update later.
        if (a > 1.0f)
            m_phase = PHASE_HOLD;
        m_image->setAlpha(a > 1.0f ? 1.0f : a);
        break;
    }
    case PHASE_HOLD:
        m_held += dt;
        if (m_held >= m_timeout)
            m_phase = PHASE_FADE_OUT;
        cApp::createGameSingletons();
        break;
    case PHASE_FADE_OUT: {
        const float a = alpha - m_speed * dt;
        m_image->setAlpha(a > 0.0f ? a : 0.0f);
        // showNextImage() replaces m_image, so it comes after the last use of the old picture.
        if (a < 0.0f)
            showNextImage();
        break;
    }
    default: break;
    }
    return m_finished ? 1 : 0;
}

void cSplash::draw()
{
    if (m_image && m_image->hasTexture()) {
        if (!isZero(m_backColor) && gfxRenderer::hasInstance())
            gfxRenderer::getInstance()->clear(m_backColor.r, m_backColor.g, m_backColor.b, m_backColor.a);
        m_image->draw();
    }
    m_finished = m_phase == PHASE_FINISHED;
}
