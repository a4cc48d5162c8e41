/*
 * Shows the player's collected prize boxes as pictures on a dialog with a particle background.
 * load() takes the layout document and passes it to build(), which fills the dialog, the
 * background and the picture slots. show() then compares the slots with the count in the game
 * state, and draw() paints those that are both present and lit. Drawing and updating go through
 * cDialog first and add the extras afterwards.
 */
#include "cChristmasActionGreetingView.h"

#include "game/state/cGameState.h"
#include "system/documents/layoutDocuments.h"
#include "system/effects/cBackground.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxSprite.h"

#include "iXML.h"

#include <algorithm>

cChristmasActionGreetingView::cChristmasActionGreetingView() : m_background(std::make_unique<cBackground>()) {}

cChristmasActionGreetingView::~cChristmasActionGreetingView() = default;

void cChristmasActionGreetingView::load()
{
    Engine::iXML* document = acquireLayout(kLayout);
    if (document)
        build(document);
    releaseLayout(&document);
    setLeftCallback(&cChristmasActionGreetingView::close, this);
    setRightCallback(&cChristmasActionGreetingView::close, this);
}

void cChristmasActionGreetingView::build(Engine::iXML* root)
{
    if (!root)
        return;
    loadLayout(root);
    // A layout read again replaces every picture, not only the ones it names.
    for (sPrizeBox& box : m_prizeBoxes)
        box = sPrizeBox();
    const Vector2 offset;
    m_background->load(root, &offset, true);
    Engine::iXML* boxes = nullptr;
    if (!root->getChild("prize_box_add_control", boxes) || !boxes)
        return;
    // Ten children fill eight slots and the rest are ignored; three leave slots 3 to 7 without a
    // sprite, which draw() skips.
    const int count = std::min(boxes->getChildCount(), kPrizeBoxes);
    for (int i = 0; i < count; ++i) {
        Engine::iXML* child = nullptr;
        if (!boxes->getChildAt(i, child) || !child)
            continue;
        m_prizeBoxes[size_t(i)].sprite = std::make_unique<gfxSprite>(child);
        m_prizeBoxes[size_t(i)].shown = false;
    }
}

// The qualified call goes straight to cDialog, past this class's own show(), so closing does not
// recount the boxes.
void cChristmasActionGreetingView::close(void* view)
{
    if (auto* self = static_cast<cChristmasActionGreetingView*>(view))
        self->cDialog::show(false);
}

void cChristmasActionGreetingView::updateShown()
{
    const cGameState* state = cGameState::getInstance();
    // Only the number of boxes matters, not which ones: two boxes light pictures 0 and 1, whatever
    // their bits in the mask.
    const int collected = state ? countPrizeBoxes(state->m_prizeBoxMask) : 0;
    for (int i = 0; i < kPrizeBoxes; ++i)
        m_prizeBoxes[size_t(i)].shown = i < collected;
}

void cChristmasActionGreetingView::show(bool visible)
{
    cDialog::show(visible);
    updateShown();
}

void cChristmasActionGreetingView::draw()
{
    cDialog::draw();
    if (!m_loaded || !m_visible)
        return;
    m_background->draw();
    // The pictures are placed on the card, which may be centred anywhere.
    for (const sPrizeBox& box : m_prizeBoxes)
        if (box.sprite && box.shown) {
            const Vector2 at = *box.sprite->getPosition() + m_position;
            box.sprite->drawAt(at.x, at.y);
        }
}

bool cChristmasActionGreetingView::update(float dt)
{
    const bool clicked = cDialog::update(dt);
    if (m_loaded && m_visible && g_explodingManager)
        g_explodingManager->update(dt);
    // The background advances even while the dialog is hidden, unlike the explosion manager above.
    m_background->update(dt);
    return clicked;
}

int cChristmasActionGreetingView::getPictureCount() const
{
    return int(std::count_if(m_prizeBoxes.begin(), m_prizeBoxes.end(), [](const sPrizeBox& b) { return b.sprite != nullptr; }));
}

// Slots without a picture are left out: five boxes with three pictures give 3, although isLit(4)
// is true.
int cChristmasActionGreetingView::getLitCount() const
{
    return int(std::count_if(m_prizeBoxes.begin(), m_prizeBoxes.end(),
                             [](const sPrizeBox& b) { return b.sprite && b.shown; }));
}
