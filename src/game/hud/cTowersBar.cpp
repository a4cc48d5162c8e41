/*
 * Runs the buy bar as a small state machine driven by update: a click on a slot opens a tip, a
 * move away from the press closes it and returns the tower kind to drag, and the bar then slides
 * out until the touch ends. Two widget managers split the work, so that the slots can move by the
 * slide offset while the tip and the done button stay in place. The hero slots take part in the
 * same update and move with the bar, and their purchase dialog halts everything else while it is
 * open.
 */
#include "cTowersBar.h"
#include "system/render/layoutNodes.h"

#include "cHeroSlots.h"
#include "cTowerSlot.h"
#include "game/state/cGameState.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/world/cNode.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/widgets/cToolTipBack.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiImage.h"
#include "system/widgets/guiManager.h"

#include "converters.h"
#include "iFile.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>

namespace {

constexpr int kBackgroundId = 100;

} // namespace

cTowersBar::cTowersBar() : m_gui(std::make_unique<guiManager>()), m_slots(std::make_unique<guiManager>())
{
    m_document = acquireLayout(kFile);
    // An empty document counts as a missing one. This early return leaves the hero slots unmade,
    // which is why other methods test m_heroSlots first.
    if (!m_document || (m_document->getChildCount() == 0 && m_document->getAttributeCount() == 0)) {
        Engine::log("(EE) File '%s' not found.", kFile);
        return;
    }
    Engine::stringToFloat(m_hideDelta, m_document->getAttribute("hide_delta"));

    m_done = new guiButton(ID_DONE, m_document, "btndone");
    m_done->setVisible(false);
    m_gui->add(m_done);

    if (Engine::iXML* tips = childOf(m_document, "tips"))
        for (int i = 0; i < kKinds && i < tips->getChildCount(); ++i) {
            Engine::iXML* tip = nullptr;
            if (tips->getChildAt(i, tip) && tip)
                m_tipTexts.push_back(tip->getAttribute("text"));
        }

    Engine::iXML* tip = childOf(m_document, "tip");
    if (tip) {
        Engine::stringToVector2(m_tipDelta, tip->getAttribute("delta"));
        Engine::stringToFloat(m_tipWidth, tip->getAttribute("width"));
        Engine::stringToFloat(m_hideLength, tip->getAttribute("hide_length"));
    }
    m_tip = new cToolTipBack(ID_TIP, tip);
    m_tip->setVisible(false);
    m_gui->add(m_tip);

    if (Engine::iXML* background = childOf(m_document, "background"))
        m_slots->add(new guiImage(kBackgroundId, background));
    if (Engine::iXML* slots = childOf(m_document, "slots"))
        for (int i = 0; i < kKinds && i < slots->getChildCount(); ++i) {
            Engine::iXML* node = nullptr;
            if (!slots->getChildAt(i, node) || !node)
                continue;
            // The widget id is the kind plus one; update takes ids 1 to kKinds as slot clicks and
            // subtracts one to get the kind back.
            m_slotOf[i] = new cTowerSlot(i + 1, node);
            m_slots->add(m_slotOf[i]);
        }
    m_heroSlots = std::make_unique<cHeroSlots>(m_document);
    // The profile keeps the slots' committed copy of the hero towers.
    if (cGameState* s = cGameState::getInstance())
        s->setHeroSlotsSource([this] { return m_heroSlots->getTowerList(); });
    refreshPrices();
}

// The order matters: first the callback that reads the hero slots is cleared, then the widgets go,
// and the layout they were built from is released last.
cTowersBar::~cTowersBar()
{
    if (m_heroSlots)
        if (cGameState* s = cGameState::getInstance())
            s->setHeroSlotsSource(nullptr);
    m_heroSlots.reset();
    m_gui.reset();
    m_slots.reset();
    releaseLayout(&m_document);
}

void cTowersBar::refreshPrices()
{
    for (int kind = 0; kind < kKinds; ++kind) {
        if (!m_slotOf[kind])
            continue;
        // Without a hierarchy or a root for this kind the slot shows the price 0.
        const cNode* root = g_towersHierarchy ? g_towersHierarchy->getRoot(kind) : nullptr;
        m_slotOf[kind]->setPrice(root ? root->getPrice(0) : 0);
    }
}

cTowerSlot* cTowersBar::getSlot(int kind) const
{
    return kind >= 0 && kind < kKinds ? m_slotOf[kind] : nullptr;
}

bool cTowersBar::save(Engine::iFile* file)
{
    return file && (!m_heroSlots || m_heroSlots->save(file));
}

bool cTowersBar::load(Engine::iFile* file)
{
    return file && (!m_heroSlots || m_heroSlots->load(file));
}

void cTowersBar::readHeroTowers()
{
    if (m_heroSlots)
        m_heroSlots->readFromGameState();
}

void cTowersBar::writeHeroTowers(bool rebuild)
{
    if (m_heroSlots)
        m_heroSlots->writeToGameState(rebuild);
}

int cTowersBar::update(float dt, bool* hero)
{
    // While the dialog is open only the hero slots are updated, so the tip, the slide and the done
    // button all wait.
    if (m_heroSlots && !m_heroSlots->isDialogClosed()) {
        m_heroSlots->update(dt);
        return -1;
    }
    if (m_gui->update(dt) == ID_DONE) {
        finishCollection();
        return -1;
    }
    const int clicked = m_slots->update(dt);
    const int heroKind = m_heroSlots ? m_heroSlots->update(dt) : -1;

    // Clicks were already collected above but are dropped while the bar is moving or hidden. The
    // origin is also set in the step that reaches SLIDE_SHOWN, which brings the widgets back to
    // offset 0 exactly.
    if (m_slide != SLIDE_SHOWN) {
        advanceSlide(dt);
        const Vector2 origin(0.0f, -m_offset);
        m_slots->setOrigin(&origin);
        if (m_heroSlots)
            m_heroSlots->setOrigin(origin);
        return -1;
    }

    if (m_tipOpen) {
        Vector2 pointer = m_pressPoint;
        const bool held = cApp::queryPointer(0, &pointer);
        const bool far = (pointer - m_pressPoint).length() > m_hideLength;
        // With a hide length of 5, a move of (3, 4) has length 5 and keeps the tip open, while (4,
        // 4), about 5.7, starts the drag. A plain release also enters SLIDE_HIDING, but the next
        // update finds no touch and turns it to SLIDE_SHOWING, so the bar comes back unless a hide
        // was requested.
        if (!held || far) {
            closeTip();
            m_slide = SLIDE_HIDING;
            m_idle = true;
        }
        if (far) {
            if (hero)
                *hero = m_tipHero;
            return m_tipKind;
        }
    }

    // Collection mode blocks only the ordinary slots, which are still updated though not drawn;
    // hero clicks go on working.
    if (clicked >= 1 && clicked <= kKinds && !m_collection) {
        Vector2 point;
        m_slotOf[clicked - 1]->getTipAnchor(&point);
        if (cGameState* s = cGameState::getInstance())
            s->m_heroSlot = 0;
        m_tipHero = false;
        showTip(point, clicked - 1);
    } else if (heroKind != -1) {
        const Vector2 point = m_heroSlots->getClickedPosition() + Vector2(m_heroSlots->getIconsDelta().x * 0.5f, 0.0f);
        m_tipHero = true;
        showTip(point, heroKind);
    }
    return -1;
}

void cTowersBar::finishCollection()
{
    if (deleteSavedGame)
        deleteSavedGame();
    setCollectionMode(false);
}

// At 300 units a second, a hide delta of 120 takes 0.4 seconds. A hide request counts as a held
// touch, so the bar stays away after the finger lifts until setHidden(false).
void cTowersBar::advanceSlide(float dt)
{
    const bool held = cApp::isTouchDown() || m_hideRequest;
    switch (m_slide) {
    case SLIDE_HIDING:
        if (!held) {
            // The offset is kept, so a bar released halfway returns from where it is without a
            // jump.
            m_slide = SLIDE_SHOWING;
            break;
        }
        m_offset += kSlideSpeed * dt;
        if (m_offset > m_hideDelta) {
            m_offset = m_hideDelta;
            m_slide = SLIDE_HIDDEN;
        }
        break;
    case SLIDE_HIDDEN:
        if (!held)
            m_slide = SLIDE_SHOWING;
        break;
    case SLIDE_SHOWING:
        // A touch is not looked at here: once the return has begun, a new press does not send the
        // bar back.
        m_offset -= kSlideSpeed * dt;
        if (m_offset <= 0.0f) {
            m_offset = 0.0f;
            m_slide = SLIDE_SHOWN;
        }
        break;
    default:
        break;
    }
}

void cTowersBar::showTip(const Vector2& point, int kind)
{
    if (kind < 0)
        return;
    m_tip->setAnchor(point + m_tipDelta, m_tipWidth);
    // A kind for which the layout has no text still opens a tip, with an empty string.
    m_tipText = size_t(kind) < m_tipTexts.size() ? m_tipTexts[size_t(kind)] : std::wstring();
    m_tip->setText(m_tipText);
    m_tip->setVisible(true);
    m_tipOpen = true;
    // This stores the press point from which update measures how far the pointer has moved.
    cApp::isPointerDown(0, &m_pressPoint);
    m_tipKind = kind;
    // closeTip does not set this back, so whoever closes the tip must set m_idle to true as well.
    m_idle = false;
}

void cTowersBar::closeTip()
{
    m_tip->setVisible(false);
    m_tipOpen = false;
}

void cTowersBar::draw()
{
    if (!m_collection)
        m_slots->draw();
    if (m_heroSlots)
        m_heroSlots->draw();
    m_gui->draw();
}

bool cTowersBar::isIdle() const
{
    return m_slide == SLIDE_SHOWN && m_idle && (!m_heroSlots || m_heroSlots->isDialogClosed());
}

void cTowersBar::setCollectionMode(bool on)
{
    if (cGameState* s = cGameState::getInstance())
        s->m_heroCollection = on;
    m_collection = on;
    if (m_heroSlots) {
        // Dropped items are cleared only on entering the mode, but the hero slots are rebuilt on
        // leaving it too.
        if (on)
            m_heroSlots->clearDropped();
        m_heroSlots->rebuild();
    }
    closeTip();
    m_idle = true;
    if (m_done)
        m_done->setVisible(on);
}

void cTowersBar::getSlotTipAnchor(int kind, Vector2& out) const
{
    if (const cTowerSlot* slot = getSlot(kind))
        slot->getTipAnchor(&out);
}

void cTowersBar::setHidden(bool hidden)
{
    // A repeated request must not restart the slide: a bar already in SLIDE_HIDDEN would go back
    // to SLIDE_HIDING.
    if (hidden == m_hideRequest)
        return;
    m_hideRequest = hidden;
    m_slide = hidden ? SLIDE_HIDING : SLIDE_SHOWING;
}
