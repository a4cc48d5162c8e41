/*
 * Brings a creature into a mission wave: it waits, pauses the mission, shows picture and snow, and
 * opens a bubble whose answer sends it away. tryShow decides whether it comes; update then drives
 * the stages through m_delay, m_arrived, m_leaving and the end of each appear run. The bubble's
 * listeners call leave, which only starts the leaving run; a later update finishes it in onLeft.
 * The countdown does not look at m_shown, so isShown has to be checked before stepping the view.
 */
#include "cEvilView.h"

#include "cHalloween2013ComplexitySelector.h"
#include "game/mission/cGame.h"
#include "game/state/cGameState.h"
#include "system/documents/layoutDocuments.h"
#include "system/effects/cAppearEffect.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/sound/cGameSoundManager.h"
#include "system/widgets/cParticleEffect.h"
#include "system/widgets/guiImage.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "mathUtils.h"

#include <algorithm>

namespace {

void playSound(const std::string& name)
{
    if (!name.empty() && g_gameSoundManager)
        g_gameSoundManager->play(name);
}

} // namespace

cEvilView::cEvilView() : m_appearEffect(std::make_unique<cAppearEffect>())
{
    // With the file missing the probability stays 0, so tryShow can succeed only for wave -1.
    Engine::iXML* document = acquireLayout(cGame::kHalloweenViewFile);
    if (document)
        load(document);
    else
        Engine::log("(EE) \"%s\" is missing: no evil comes.", cGame::kHalloweenViewFile);
    releaseLayout(&document);
}

cEvilView::~cEvilView() = default;

void cEvilView::load(Engine::iXML* node)
{
    Engine::iXML* view = nullptr;
    if (node->getChild("view", view) && view) {
        Engine::iXML* evils = nullptr;
        if (view->getChild("evils", evils) && evils) {
            const int count = evils->getChildCount();
            Engine::iXML* evil = nullptr;
            // An empty list has no picture to draw from (a draw over none
            // would divide by zero); the rest of the evil still comes.
            if (count <= 0)
                Engine::log("(EE) \"%s\": \"evils\" lists no evil; none is drawn.", cGame::kHalloweenViewFile);
            else if (evils->getChildAt(Engine::randomInt(0, count), evil) && evil) {
                m_image = std::make_unique<guiImage>(0, evil, "image");
                m_appearEffect->load(evil, "appearing_effect");
                Engine::stringToNarrow(m_evilSound, evil->getAttribute("evil_sound"));
                Engine::stringToFloat(m_evilSoundDelay, evil->getAttribute("evil_sound_delay"));
            }
        }
        Engine::iXML* snow = nullptr;
        if (view->getChild("snow_effect", snow) && snow) {
            m_snow = std::make_unique<cParticleEffect>(0, snow, Vector2(), true);
            Engine::stringToNarrow(m_snowSound, snow->getAttribute("snow_sound"));
        }
        Engine::iXML* common = nullptr;
        Engine::iXML* evilView = nullptr;
        Engine::iXML* fade = nullptr;
        if (view->getChild("common", common) && common && common->getChild("evil_view", evilView) && evilView &&
            evilView->getChild("appearing_effect", fade) && fade) {
            Engine::stringToFloat(m_fadeTime, fade->getAttribute("appear_time"));
            Engine::stringToFloat(m_fadeDelay, fade->getAttribute("delay"));
            // A negative time becomes 0, which fadeImage takes as fully opaque once the delay is
            // over.
            m_fadeTime = std::max(m_fadeTime, 0.0f);
        }
    }
    Engine::iXML* model = nullptr;
    Engine::iXML* appearing = nullptr;
    if (node->getChild("model", model) && model && model->getChild("appearing", appearing) && appearing) {
        Engine::stringToFloat(m_probability, appearing->getAttribute("probability"));
        Engine::stringToFloat(m_delay, appearing->getAttribute("delay"));
    }
}

bool cEvilView::tryShow(int wave)
{
    // Wave -1 skips the draw. Otherwise a probability of 0.25 lets a draw of 0.1 through and turns
    // 0.6 away.
    if (wave == -1)
        m_shown = true;
    else
        m_shown = Engine::randomFloat(0.0f, 1.0f) < m_probability;
    if (m_shown)
        Engine::log("(II) Halloween: an evil comes in this wave.");
    return m_shown;
}

bool cEvilView::holdsInput() const
{
    // Waiting does not hold the input: m_shown is set by tryShow, m_arrived only once the delay
    // has run out.
    return m_shown && m_arrived;
}

void cEvilView::update(float dt)
{
    cGameState* state = cGameState::getInstance();
    cGame* game = cGame::getGame();
    if (!state || !game)
        return;
    if (m_delay > 0.0f) {
        // The wait follows the game's speed: at a speed factor of 3, a dt of 0.1 takes 0.3 off. A
        // factor below 1 counts as 1, so the wait cannot stall.
        m_delay -= dt * (state->m_speedUp ? float(std::max(1, state->m_speedFactor)) : 1.0f);
        if (m_delay <= 0.0f) {
            game->setPaused(true);
            m_arrived = true;
            m_appearEffect->start(true);
            if (m_snow)
                m_snow->restart();
            playSound(m_snowSound);
            Engine::log("(II) Halloween: the evil has come; the mission is paused.");
        }
        return;
    }
    if (!m_arrived) {
        // A view made without a delay comes at once.
        m_delay = 1.0f;
        // The nested call takes at least 1.0 off the delay just set, so it arrives in the branch
        // above and goes no deeper.
        update(1.0f);
        return;
    }
    m_appearEffect->update(dt);
    // The arriving and leaving runs end here; an effect without a run (no
    // appear time) ends as it starts.
    if (m_appearEffect->isFinished()) {
        // m_selector and m_shown let each transition happen once, even if the effect stays
        // finished over many frames.
        if (!m_leaving && !m_selector)
            onArrived();
        else if (m_leaving && m_shown)
            onLeft();
    }
    fadeImage(dt);
    if (m_image)
        m_image->update(dt);
    if (m_selector)
        m_selector->update(dt);
}

void cEvilView::fadeImage(float dt)
{
    if (!m_image || !m_image->getSprite())
        return;
    m_elapsed += dt;
    if (m_elapsed < m_fadeDelay)
        return;
    float alpha = 1.0f;
    // With a delay of 0.5, a time of 2 and 1.5 elapsed, alpha is (1.5 - 0.5) / 2 = 0.5; past the
    // window it is 1. The sound's own delay counts only inside the window, so it is measured from
    // the end of the fade delay, and a negative one plays nothing.
    if (m_fadeTime > 0.0f && m_elapsed - m_fadeDelay <= m_fadeTime) {
        if (m_evilSoundDelay >= 0.0f) {
            m_evilSoundDelay -= dt;
            if (m_evilSoundDelay <= 0.0f)
                playSound(m_evilSound);
        }
        alpha = (m_elapsed - m_fadeDelay) / m_fadeTime;
    }
    m_image->getSprite()->setAlpha(alpha);
}

void cEvilView::onArrived()
{
    m_selector = std::make_unique<cHalloween2013ComplexitySelector>();
    // The listeners capture this view, which owns the selector and so lives at least as long.
    m_selector->setOnApplied([this] { leave(); });
    m_selector->setOnDeclined([this] { leave(); });
    m_selector->show(true);
}

void cEvilView::leave()
{
    // Runs inside the selector's own update, so the selector must not be destroyed here.
    m_leaving = true;
    m_appearEffect->start(false);
}

void cEvilView::onLeft()
{
    // update goes on after this call and must cope with the picture being gone. The selector is
    // kept, and m_leaving stays set.
    m_image.reset();
    m_snow.reset();
    m_shown = false;
    m_arrived = false;
    Engine::log("(II) Halloween: the evil has gone.");
}

void cEvilView::draw()
{
    if (m_delay > 0.0f || !m_arrived)
        return;
    gfxRenderer* renderer = gfxRenderer::hasInstance() ? gfxRenderer::getInstance() : nullptr;
    if (renderer && m_snow) {
        // Snow is drawn at zoom 1 without an offset, so it stays fixed to the screen. The flushes
        // keep it apart from what is drawn under the mission's view, which is put back afterwards.
        renderer->flush();
        const float zoom = renderer->getZoom();
        float x = 0.0f, y = 0.0f;
        renderer->getViewOffset(&x, &y);
        renderer->setZoom(1.0f);
        renderer->setViewOffset(0.0f, 0.0f);
        renderer->applyView();
        m_snow->draw();
        renderer->setZoom(zoom);
        renderer->setViewOffset(x, y);
        renderer->applyView();
        renderer->flush();
    }
    if (m_image) {
        m_appearEffect->apply(true);
        m_image->draw();
        m_appearEffect->apply(false);
    }
    if (m_selector)
        m_selector->draw();
}

bool cEvilView::hasMission(int number, Engine::iXML* node)
{
    if (!node)
        return false;
    for (int i = 0; i < node->getChildCount(); ++i) {
        Engine::iXML* child = nullptr;
        std::string name;
        if (!node->getChildAt(i, child, &name) || !child || name != "mission" ||
            child->getAttribute("number").empty())
            continue;
        // Starts off unequal to the number sought, such as 4 for 5, so a text that leaves it
        // unchanged gives no match.
        int32_t value = number - 1;
        if (Engine::stringToInt(value, child->getAttribute("number")) == number)
            return true;
    }
    return false;
}
