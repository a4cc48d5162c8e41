/*
 * Plays a short timed scene. loadStep builds the pictures and starts the camera and the opening
 * brightening, update goes through the phases on a counter that setPhase restarts, and draw shows
 * the part of the canvas getView works out. The layout is held from constructor to destructor, so
 * the pictures can be unloaded and built again in between. The end waits for the shared screen
 * fade, which this class starts but does not advance.
 */
#include "cComics.h"
#include "system/render/layoutNodes.h"

#include "system/documents/layoutDocuments.h"
#include "system/render/gfxAnimation.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/render/screenFade.h"

#include "converters.h"
#include "iGraphics.h"
#include "iXML.h"
#include "log.h"

#include <cmath>
#include <numbers>

namespace {

constexpr const char* kComicsFile = "comics/comics.xml";
// Canvas units: the close-up the camera starts on, and the canvas, whose
// lower right corner the camera ends on.
constexpr float kStartLeft = 1015, kStartTop = 485, kStartRight = 1366, kStartBottom = 684;
constexpr float kCanvasWidth = 1366, kCanvasHeight = 768;
constexpr float kFadeInSeconds = 5.0f;
constexpr float kCloseSeconds = 0.6f, kCloseDarkness = 0.9f;
constexpr int kHandFrames = 3;

// The logical screen as the graphics owner reports it.
Engine::Vector2 screenSize()
{
    if (Engine::iGraphics* graphics = Engine::iGraphics::getInstance())
        return Engine::Vector2(float(graphics->getWidth()), float(graphics->getHeight()));
    return Engine::Vector2(float(gfxRenderer::s_screenWidth), float(gfxRenderer::s_screenHeight));
}

} // namespace

cComics::cComics()
{
    m_document = acquireLayout(kComicsFile);
}

cComics::~cComics()
{
    releaseLayout(&m_document);
}

void cComics::prepareResources()
{
    setOnePerStep(false);
    const Engine::Vector2 size = screenSize();
    // Puts the last view's lower right corner on the canvas corner: a 1024 by 768 screen gives
    // (342, 0).
    m_endTopLeft = Engine::Vector2(kCanvasWidth - size.x, kCanvasHeight - size.y);
    setResourceFiles({kComicsFile});
}

bool cComics::loadStep()
{
    // Nothing below runs until the base loader reports that it has finished.
    if (!cResourceLoader::loadStep())
        return false;
    if (gfxRenderer::hasInstance()) {
        const Engine::Vector2 topLeft(kStartLeft, kStartTop), bottomRight(kStartRight, kStartBottom);
        gfxRenderer::getInstance()->setOrtho(&topLeft, &bottomRight);
    }
    Engine::iXML* background = childOf(m_document, "bg");
    Engine::iXML* hand = childOf(m_document, "hand");
    if (!background || !hand)
        Engine::log("(WW) Comics: %s has no %s; shown without it.", kComicsFile, background ? "hand" : "picture");
    if (background)
        m_background = std::make_unique<gfxSprite>(background);
    if (hand) {
        m_hand = std::make_unique<gfxAnimation>(hand);
        m_hand->setPlaying(true);
        float fps = 0;
        const std::wstring& text = hand->getAttribute("fps");
        // A missing, zero, negative or infinite rate keeps the default of 1/30 second a frame; 25
        // gives 0.04.
        if (!text.empty() && Engine::stringToFloat(fps, text) > 0.0f && std::isfinite(fps))
            m_handFrameTime = 1.0f / fps;
    }
    // The pause phase is skipped here: the camera moves at once, while the brightening goes on for
    // longer than the move.
    setPhase(PHASE_CAMERA);
    fadeScreenIn(kFadeInSeconds);
    return true;
}

void cComics::unloadResources()
{
    m_hand.reset();
    m_background.reset();
    cResourceLoader::unloadResources();
}

bool cComics::isFinished() const
{
    // The phase has to be tested as well, because the opening brightening can also run to its end
    // and count as done.
    return m_phase == PHASE_CLOSING && isScreenFadeDone();
}

void cComics::setPhase(int phase)
{
    m_phase = phase;
    // Each phase measures its length from zero, so the counter must restart with the phase.
    m_counter = 0;
}

int cComics::update(float dt)
{
    m_counter += dt;
    switch (m_phase) {
    case PHASE_PAUSE:
        if (m_counter >= 1.0f)
            setPhase(PHASE_CAMERA);
        break;
    case PHASE_CAMERA:
        // The move takes one second: the counter runs on twice the time.
        m_counter += dt;
        if (m_counter >= 2.0f)
            setPhase(PHASE_HAND);
        break;
    case PHASE_HAND:
        if (m_hand)
            m_hand->update(dt);
        // Counted in time, not in frames shown, so the scene goes on without a hand too; at the
        // default rate this is 0.1 second.
        if (m_counter > kHandFrames * m_handFrameTime) {
            setPhase(PHASE_CLOSING);
            // The opening brightening may still be under way; the darkening then starts from its
            // progress and takes less than the full time.
            fadeScreenOut(kCloseSeconds, kCloseDarkness);
        }
        break;
    default: break;
    }
    return isFinished() ? 1 : 0;
}

void cComics::getView(Engine::Vector2& topLeft, Engine::Vector2& bottomRight) const
{
    // Slow at first: from 0 at the start of the move to 1 at its end.
    float a = 1.0f;
    // Other phases use the end view. With the counter at 1, half way through the move, a is 0.29,
    // so on a 1024 wide screen the left edge is at 1015 - 673 * 0.29, about 818.
    if (m_phase == PHASE_CAMERA)
        a = 1.0f - std::cos(std::fmin(m_counter, 2.0f) * 0.5f * std::numbers::pi_v<float> / 2.0f);
    const Engine::Vector2 endBottomRight(kCanvasWidth, kCanvasHeight);
    topLeft.x = kStartLeft + (m_endTopLeft.x - kStartLeft) * a;
    topLeft.y = kStartTop + (m_endTopLeft.y - kStartTop) * a;
    bottomRight.x = kStartRight + (endBottomRight.x - kStartRight) * a;
    bottomRight.y = kStartBottom + (endBottomRight.y - kStartBottom) * a;
}

void cComics::draw()
{
    if (!gfxRenderer::hasInstance())
        return;
    gfxRenderer* renderer = gfxRenderer::getInstance();
    // Quads batched so far belong to the earlier projection and must be drawn before it changes.
    renderer->flush();
    Engine::Vector2 topLeft, bottomRight;
    getView(topLeft, bottomRight);
    renderer->setOrtho(&topLeft, &bottomRight);
    if (m_background)
        m_background->draw();
    if (m_hand)
        m_hand->draw();
    // What is drawn after the comics (fades, dialogs) sees the plain screen.
    renderer->flush();
    const Engine::Vector2 origin(0, 0), size = screenSize();
    renderer->setOrtho(&origin, &size);
}
