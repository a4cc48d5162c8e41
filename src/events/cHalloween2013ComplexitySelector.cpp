/*
 * Offers the choice between paying stars for help and taking a harmful effect, then reports the
 * answer to a listener and leaves. update runs the dialog and turns its click into apply or
 * decline; both save the choice before the listener hears of it and call show(false) last. Hiding
 * has two stages: m_visible stays true while the leaving run plays, and update clears it when that
 * run ends.
 */
#include "cHalloween2013ComplexitySelector.h"

#include "game/mission/cGame.h"
#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "system/documents/layoutDocuments.h"
#include "system/effects/cAppearEffect.h"
#include "system/render/gfxRenderer.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

namespace {

constexpr int kAwardPaid = 29;

void readComplexity(Engine::iXML* list, const char* name, sComplexity& out)
{
    Engine::iXML* node = nullptr;
    if (!list->getChild(name, node) || !node)
        return;
    Engine::stringToFloat(out.coef, node->getAttribute("coef"));
    int32_t cost = out.cost;
    Engine::stringToInt(cost, node->getAttribute("cost"));
    // A negative cost would add stars in apply: 50 - (-5) is 55.
    if (cost < 0) {
        Engine::log("(EE) \"%s\": the cost of %s is below 0; 0 is used.", cGame::kHalloweenViewFile, name);
        cost = 0;
    }
    out.cost = cost;
}

} // namespace

cHalloween2013ComplexitySelector::cHalloween2013ComplexitySelector()
    : m_appearEffect(std::make_unique<cAppearEffect>())
{
    Engine::iXML* document = acquireLayout(cGame::kHalloweenViewFile);
    if (document)
        load(document);
    releaseLayout(&document);
    if (auto* cost = dynamic_cast<guiText*>(getControl(kCostId))) {
        std::wstring text = cost->getText();
        // The first "%d" is replaced as plain text, not through a format call: with a cost of 30,
        // "Pay %d" becomes "Pay 30".
        const size_t at = text.find(L"%d");
        if (at != std::wstring::npos) {
            text.replace(at, 2, std::to_wstring(m_easy.cost));
            cost->setText(text);
        }
    }
}

cHalloween2013ComplexitySelector::~cHalloween2013ComplexitySelector()
{
    // The open-dialog count never counted the bubble.
    m_visible = false;
}

void cHalloween2013ComplexitySelector::load(Engine::iXML* node)
{
    Engine::iXML* view = nullptr;
    Engine::iXML* bubble = nullptr;
    if (node->getChild("view", view) && view && view->getChild("bubble_view", bubble) && bubble) {
        // Goes first: the widgets below are added to m_widgets, which is used without a check from
        // here on.
        loadLayout(bubble);
        m_widgets->add(new guiButton(kApplyId, bubble, "apply_btn"));
        m_widgets->add(new guiButton(kDeclineId, bubble, "decline_btn"));
        m_widgets->add(new guiButton(kCloseId, bubble, "close_btn"));
        m_widgets->add(new guiText(kCostId, bubble, "cost_txt"));
        m_widgets->setOrigin(&m_position);
        m_appearEffect->load(bubble, "appearing_effect");
        // The way out is the close button: the hard way, never a purchase.
        setBackResult(kCloseId);
    }
    Engine::iXML* model = nullptr;
    Engine::iXML* complexities = nullptr;
    if (node->getChild("model", model) && model && model->getChild("complexities", complexities) && complexities) {
        readComplexity(complexities, "easy_complexity", m_easy);
        readComplexity(complexities, "hard_complexity", m_hard);
    }
}

bool cHalloween2013ComplexitySelector::isLeaving() const
{
    return m_visible && m_appearEffect->isDisappearing();
}

void cHalloween2013ComplexitySelector::show(bool visible)
{
    // Asking for the present state changes nothing, except that showing a bubble on its way out
    // turns it round.
    if (visible == m_visible && !(visible && isLeaving()))
        return;
    m_appearEffect->start(visible);
    if (visible) {
        m_visible = true;
        if (m_widgets)
            m_widgets->show();
    } else if (m_appearEffect->isFinished()) {
        // A bubble without a leaving run goes at once.
        m_visible = false;
        if (m_widgets)
            m_widgets->hide();
    }
}

bool cHalloween2013ComplexitySelector::update(float dt)
{
    if (!m_appearEffect)
        return false;
    // A leaving bubble takes no more choices.
    const bool leaving = isLeaving();
    // While leaving, the dialog is not updated at all. The flag holds the state at the start of
    // the frame, so a leaving run started by a click below is first stepped in the next frame.
    const bool clicked = !leaving && cDialog::update(dt);
    if (m_loaded && m_visible) {
        m_appearEffect->update(dt);
        if (leaving && m_appearEffect->isFinished()) {
            m_visible = false;
            if (m_widgets)
                m_widgets->hide();
        }
    }
    if (!clicked)
        return false;
    switch (getResult()) {
    case kApplyId: apply(); break;
    case kDeclineId:
    case kCloseId: decline(); break;
    default: break;
    }
    return true;
}

void cHalloween2013ComplexitySelector::apply()
{
    cGameState* state = cGameState::getInstance();
    cGame* game = cGame::getGame();
    if (!state || !game)
        return;
    // Having exactly the cost is enough. Short of it, nothing has changed yet and the bubble
    // stays.
    if (state->getStars() < m_easy.cost) {
        Engine::log("(II) Halloween: %d stars are short of %d; the money-and-lives offer opens.", state->getStars(),
                    m_easy.cost);
        return;
    }
    // Stars and choice (0 for the easy way) are both set before save, so it covers the two
    // together. 50 stars at a cost of 30 leave 20.
    state->setStars(state->getStars() - m_easy.cost);
    game->activateRandomAmenity();
    state->setInt(getProfileKey(KEY_HALLOWEEN_BUFF_TYPE), 0);
    state->save();
    Engine::log("(II) Halloween: the easy way paid with %d stars.", m_easy.cost);
    // This method goes on using the object after the listener returns, so the listener must not
    // destroy the selector.
    if (m_onApplied)
        m_onApplied();
    game->giveAward(kAwardPaid);
    show(false);
}

void cHalloween2013ComplexitySelector::decline()
{
    cGameState* state = cGameState::getInstance();
    cGame* game = cGame::getGame();
    if (!state)
        return;
    // Without a game no nasty starts, but the choice (1 for the hard way) is still stored and the
    // bubble closes.
    if (game)
        game->activateRandomNasty();
    state->setInt(getProfileKey(KEY_HALLOWEEN_BUFF_TYPE), 1);
    state->save();
    Engine::log("(II) Halloween: the hard way taken.");
    if (m_onDeclined)
        m_onDeclined();
    show(false);
}

void cHalloween2013ComplexitySelector::draw()
{
    if (!m_appearEffect)
        return;
    // Comes before the visibility test, so a hidden bubble is centred too when the screen changes.
    if (gfxRenderer::s_screenChanged)
        center();
    if (!m_loaded || !m_visible || !m_widgets)
        return;
    // Read once, so that apply(true) and apply(false) stay paired around the widgets; after the
    // run both are skipped.
    const bool animating = !m_appearEffect->isFinished();
    if (animating)
        m_appearEffect->apply(true);
    m_widgets->draw();
    if (animating)
        m_appearEffect->apply(false);
}
