/*
 * Shows a row of prize boxes and uncovers one more, with a particle effect, when the panel is
 * shown. load() builds the sprites and calls refresh(), which takes the count from the game state
 * and puts the sprites at their layout places. From there setPosition() moves them step by step,
 * showNext() reveals a box, and onHidden() puts the sprites back so that the next run of steps
 * starts from the layout places.
 */
#include "cPrizeBoxAdditionalContol.h"

#include "game/state/cGameState.h"
#include "system/documents/layoutDocuments.h"
#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iXML.h"
#include "textUtils.h"

#include <algorithm>

cPrizeBoxAdditionalContol::cPrizeBoxAdditionalContol()
{
    Engine::iXML* document = acquireLayout("game/game.xml");
    load(document);
    releaseLayout(&document);
}

cPrizeBoxAdditionalContol::~cPrizeBoxAdditionalContol() = default;

void cPrizeBoxAdditionalContol::load(Engine::iXML* node)
{
    Engine::iXML* control = nullptr;
    if (m_loaded || !node || !node->getChild("prize_box_control", control) || !control)
        return;
    Engine::iXML* boxes = nullptr;
    if (control->getChild("prize_box_add_control", boxes) && boxes) {
        // Children past the eighth are ignored. A child that cannot be fetched leaves its slot
        // without a sprite and does not shift the later ones, which is why each use tests
        // box.sprite.
        const int count = std::min(boxes->getChildCount(), kBoxCount);
        for (int i = 0; i < count; ++i) {
            Engine::iXML* child = nullptr;
            if (!boxes->getChildAt(i, child) || !child)
                continue;
            sBox& box = m_boxes[size_t(i)];
            box.sprite = std::make_unique<gfxSprite>(child);
            const std::wstring& position = child->getAttribute("position");
            if (!position.empty())
                Engine::stringToVector2(box.position, position);
        }
    }
    Engine::iXML* back = nullptr;
    if (control->getChild("prize_box_add_control_back", back) && back) {
        m_back = std::make_unique<gfxSprite>(back);
        m_backPosition = *m_back->getPosition();
    }
    Engine::iXML* effect = nullptr;
    if (control->getChild("prize_effect", effect) && effect) {
        // The name is kept beside the emitter because onHidden() drops the emitter and
        // spawnEffect() needs the name to make another.
        m_effectName = Engine::toUtf8(effect->getAttribute("name"));
        spawnEffect();
    }
    refresh();
    // A node without "prize_box_control" returns before this point, so load() can still be tried
    // with another node.
    m_loaded = true;
}

// The game state (and this control with it) may be made before the particle
// manager: the effect then comes at the reveal.
void cPrizeBoxAdditionalContol::spawnEffect()
{
    // An existing effect is kept, so repeated calls are harmless. A failed spawn leaves m_effect
    // empty and the next call tries again.
    if (!m_effect && !m_effectName.empty() && g_explodingManager)
        m_effect.reset(g_explodingManager->spawnExternal(m_effectName.c_str(), nullptr, false));
}

void cPrizeBoxAdditionalContol::refresh()
{
    const cGameState* state = cGameState::getInstance();
    // Without a game state no box counts as collected. A count of 3 shows boxes 0 to 2, and
    // showNext() then uncovers box 3.
    m_revealed = state ? countPrizeBoxes(state->m_prizeBoxMask) : 0;
    for (int i = 0; i < kBoxCount; ++i) {
        sBox& box = m_boxes[size_t(i)];
        if (box.sprite)
            box.sprite->setPosition(box.position);
        box.shown = i < m_revealed;
    }
    if (m_back)
        m_back->setPosition(m_backPosition);
}

// The argument is a step and not a place: two calls with (0, 10) move the sprites by 20 in all.
void cPrizeBoxAdditionalContol::setPosition(Vector2 delta)
{
    for (sBox& box : m_boxes)
        if (box.sprite)
            box.sprite->setPosition(*box.sprite->getPosition() + delta);
    if (m_back)
        m_back->setPosition(*m_back->getPosition() + delta);
}

void cPrizeBoxAdditionalContol::showNext()
{
    // Once all eight boxes are out the index stays at 7, so the last box plays the effect again,
    // while m_revealed goes on counting past 8 until refresh() sets it anew.
    const int index = std::min(m_revealed, kBoxCount - 1);
    sBox& box = m_boxes[size_t(index)];
    box.shown = true;
    spawnEffect();
    if (box.sprite && m_effect) {
        Vector2 point = *box.sprite->getPosition();
        box.sprite->applyAnchor(&point);
        m_effect->setPosition(&point);
        m_effect->restart();
    }
    ++m_revealed;
}

void cPrizeBoxAdditionalContol::draw()
{
    // The effect is drawn between the back and the boxes, so it appears behind the revealed box.
    if (m_back)
        m_back->draw();
    if (m_effect)
        m_effect->draw(-1);
    for (sBox& box : m_boxes)
        if (box.shown && box.sprite)
            box.sprite->draw();
}

// The effect is made afresh for each reveal: the particle manager may have
// been made anew meanwhile (a new performance level), which leaves an older
// effect without its kit.
void cPrizeBoxAdditionalContol::onHidden()
{
    m_effect.reset();
    for (sBox& box : m_boxes)
        if (box.sprite)
            box.sprite->setPosition(box.position);
    if (m_back)
        m_back->setPosition(m_backPosition);
}
