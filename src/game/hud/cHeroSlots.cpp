/*
 * Manages the row of hero tower slots, the records behind them and the purchase of further slots.
 * The game state holds the records and rebuild makes the widgets from them, so a change to a
 * record or to the slot count is followed by a rebuild. m_towers is a separate working copy,
 * exchanged with the state through readFromGameState and writeToGameState. update has two uses: in
 * collection mode it can open the purchase dialog, and in both modes a click on a filled slot
 * yields its tower kind. Slot ids count from 1, list indexes from 0.
 */
#include "cHeroSlots.h"

#include "cBuyHeroDlg.h"
#include "cHeroTowerSlotAdditional.h"
#include "cTowerHeroSlot.h"
#include "cTowerHeroSlotPublic.h"
#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersHierarchy.h"
#include "system/render/gfxSprite.h"
#include "system/render/layoutNodes.h"
#include "system/widgets/guiManager.h"

#include "converters.h"
#include "iFile.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>

namespace {

// Slot records a saved mission may name: far more than any layout offers.
constexpr int kMaxSavedSlots = 64;

cGameState* state()
{
    return cGameState::getInstance();
}

template <void (cHeroSlots::*Method)()>
void call(void* slots)
{
    (static_cast<cHeroSlots*>(slots)->*Method)();
}

// An absent or empty attribute gives the fallback.
int readInt(Engine::iXML* node, const char* name, int fallback)
{
    int32_t value = fallback;
    const std::wstring text = node->getAttribute(name);
    if (!text.empty())
        Engine::stringToInt(value, text);
    return value;
}

Vector2 readPoint(Engine::iXML* node, const char* name)
{
    Vector2 value;
    Engine::stringToVector2(value, node->getAttribute(name));
    return value;
}

} // namespace

cHeroSlots::cHeroSlots(Engine::iXML* root) : m_root(root), m_slots(std::make_unique<guiManager>())
{
    m_heroNode = childOf(root, "hero");
    if (m_heroNode) {
        m_dialog = std::make_unique<cBuyHeroDlg>(childOf(m_heroNode, "confirmation_dialog"));
        // The dialog takes a plain function and a user pointer; the call template turns that
        // pointer back into this object.
        m_dialog->setLeftCallback(&call<&cHeroSlots::buyAdditionalSlot>, this);
        m_dialog->setRightCallback(&call<&cHeroSlots::closeDialog>, this);
        m_background = spriteOf(m_heroNode, "slot");
        m_iconsDelta = readPoint(m_heroNode, "icons_delta");
        m_rankDelta = readPoint(m_heroNode, "rank_delta");
        m_rankIconDelta = readPoint(m_heroNode, "rank_icon_delta");
        m_startPos = readPoint(m_heroNode, "start_pos");
        m_anchor = readInt(m_heroNode, "anchor", 0);
        m_slotsTotal = std::max(0, readInt(m_heroNode, "slots_total", 1));
        const int additional = state() ? state()->getInt(getProfileKey(KEY_HERO_TOWERS_ADDITIONAL), 0) : 0;
        // The layout gives the starting slots and the profile the bought ones: 1 in use plus 2
        // bought makes 3.
        const int inUse = readInt(m_heroNode, "slots_in_use", 1) + additional;
        // The list has slots-total entries: a damaged profile that claims
        // more bought slots must not make the slots write past it.
        m_slotsInUse = std::clamp(inUse, 0, m_slotsTotal);
        if (m_slotsInUse != inUse)
            Engine::log("(WW) Hero slots: %d in use is outside 0 to %d; %d are used.", inUse, m_slotsTotal,
                        m_slotsInUse);
        // A negative price is raised to 0, since subtracting it would add stars on purchase.
        if (Engine::iXML* additionalNode = childOf(m_heroNode, "slot_additional"))
            m_slotPrice = std::max(0, readInt(additionalNode, "price", 0));
        m_dialog->setPrice(m_slotPrice);
    }
    m_slotsNode = childOf(root, "slots");
    // Sized for every slot the layout allows, not just those in use, so buying a slot needs no
    // resize.
    m_towers.assign(size_t(m_slotsTotal), cHeroTowerProperties());
    rebuild();
}

cHeroSlots::~cHeroSlots() = default;

cTowerHeroSlot* cHeroSlots::getSlot(int id) const
{
    return dynamic_cast<cTowerHeroSlot*>(m_slots->findById(id));
}

// Replaces all slot widgets, so a slot pointer obtained earlier must not be used after this call.
void cHeroSlots::rebuild()
{
    m_slots->clear();
    // Runs along the row and moves on only past a slot that takes room. Outside collection mode,
    // with slot 2 empty, slot 3 is placed where slot 2 would have been.
    Vector2 pos = m_startPos;
    const bool collecting = state() && state()->m_heroCollection;
    for (int i = 1; i <= m_slotsInUse; ++i) {
        auto* slot = new cTowerHeroSlot(i, m_slotsNode, m_root, m_rankIconDelta, m_rankDelta);
        // The sprite is shared by all slots and stays owned by this object.
        slot->setBackground(m_background.get());
        slot->setAnchor(m_anchor);
        slot->setProperties(state() ? &state()->getHeroTower(i) : nullptr);
        slot->setAnchor(m_anchor);
        slot->setPosition(&pos);
        slot->setCollectionMode(collecting);
        m_slots->add(slot);
        // Empty slots take no room outside collection mode.
        if (slot->getKind() != -1 || collecting)
            pos += m_iconsDelta;
        else
            slot->setVisible(false);
    }
    // The buying widget follows the last slot, and is left out once every slot is in use.
    if (collecting && m_slotsTotal - m_slotsInUse > 0 && m_heroNode) {
        auto* more = new cHeroTowerSlotAdditional(childOf(m_heroNode, "slot_additional"));
        more->setPosition(&pos);
        if (gfxSprite* sprite = more->getOutSprite())
            sprite->setAnchor(m_anchor);
        if (gfxSprite* sprite = more->getPressedSprite())
            sprite->setAnchor(m_anchor);
        m_slots->add(more);
    }
    // The widgets are new, so they need the current origin again.
    m_slots->setOrigin(&m_origin);
}

void cHeroSlots::setOrigin(const Vector2& origin)
{
    // Kept in a member so that a later rebuild can apply it.
    m_origin = origin;
    m_slots->setOrigin(&m_origin);
}

void cHeroSlots::draw()
{
    m_slots->draw();
    if (m_dialog)
        m_dialog->draw();
}

int cHeroSlots::update(float dt)
{
    // While the dialog is up it takes all the input. Its callbacks do the work, so its result is
    // not needed here.
    if (m_dialog && m_dialog->isVisible()) {
        m_dialog->update(dt);
        return -1;
    }
    const int clicked = m_slots->update(dt);
    const bool collecting = state() && state()->m_heroCollection;
    if (collecting && clicked == kAdditionalId && m_dialog) {
        m_dialog->show(true);
        return -1;
    }
    // The range leaves out "no click" and ids that do not belong to slots.
    cTowerHeroSlot* slot = clicked >= 1 && clicked <= 99 ? getSlot(clicked) : nullptr;
    if (!slot)
        return -1;
    // Recorded even when the slot turns out to be empty or too dear.
    slot->getPosition(m_clickedPosition);
    const int kind = slot->getKind();
    if (kind < 0 || !state())
        return -1;
    // In collection mode a slot is not being bought from, so money does not matter there.
    if (!collecting && g_towersHierarchy && state()->getMoney() < g_towersHierarchy->getHeroTowerPrice(kind))
        return -1;
    // Stored negated: a click on slot 3 leaves -3.
    state()->m_heroSlot = -clicked;
    return kind;
}

void cHeroSlots::readFromGameState()
{
    if (!state())
        return;
    // Only slots in use are copied; the rest of the list keeps its earlier content.
    for (int i = 1; i <= m_slotsInUse; ++i)
        m_towers[size_t(i - 1)] = state()->getHeroTower(i);
}

void cHeroSlots::writeToGameState(bool rebuildSlots)
{
    if (state())
        for (int i = 1; i <= m_slotsInUse; ++i)
            state()->setHeroTower(i, m_towers[size_t(i - 1)]);
    if (rebuildSlots)
        rebuild();
}

cTowerHeroSlot* cHeroSlots::slotAt(const Vector2& point) const
{
    Vector2 at = point;
    // The list may also hold the buying widget, which the cast filters out. Hidden slots are
    // passed over because their position is shared with the next one.
    for (size_t i = 0; i < m_slots->size(); ++i) {
        auto* slot = dynamic_cast<cTowerHeroSlot*>(m_slots->at(i));
        if (slot && slot->isVisible() && slot->isInside(&at))
            return slot;
    }
    return nullptr;
}

bool cHeroSlots::highlightSlotAt(const cTowerBase* dragged, const Vector2& point)
{
    cTowerHeroSlot* under = slotAt(point);
    const int kind = dragged ? dragged->getKind() : -1;
    // Visits every slot, not just the one hit, so the highlight left by an earlier position is
    // cleared. With no tower dragged, the kind is -1 and nothing is lit.
    for (size_t i = 0; i < m_slots->size(); ++i)
        if (auto* slot = dynamic_cast<cTowerHeroSlot*>(m_slots->at(i)))
            slot->setHighlight(slot == under ? kind : -1);
    return under != nullptr;
}

bool cHeroSlots::dropTower(cTowerBase* tower, const Vector2& point)
{
    // Towers can be put into slots only in collection mode; a refused drop changes nothing.
    if (!tower || !state() || !state()->m_heroCollection)
        return false;
    cTowerHeroSlot* slot = slotAt(point);
    if (!slot)
        return false;
    // Copies first: the swap may delete the dropped tower.
    const cHeroTowerProperties previous = state()->getHeroTower(slot->getId());
    const cHeroTowerProperties kept = tower->getHeroProperties();
    const int id = slot->getId();
    // The receiver gets the slot's former record, which makes the drop an exchange. After this
    // call the tower pointer is not used again.
    if (swapTower)
        swapTower(tower, previous);
    // Must come before the rebuild, which reads the record back to make the new widget.
    state()->setHeroTower(id, kept);
    m_dropped = true;
    Engine::log("(II) A tower of kind %d kept in hero slot %d.", kept.m_kind, id);
    rebuild();
    return true;
}

Vector2 cHeroSlots::getFirstSlotPosition() const
{
    Vector2 out;
    if (cTowerHeroSlot* slot = getSlot(1))
        slot->getPosition(out);
    return out;
}

// Unlike the overload above, this tells a missing first slot apart and leaves the output untouched
// then.
bool cHeroSlots::getFirstSlotPosition(Vector2& out) const
{
    cTowerHeroSlot* slot = getSlot(1);
    if (!slot)
        return false;
    slot->getPosition(out);
    return true;
}

float cHeroSlots::getSlotWidth() const
{
    // Without a background picture, the step between slots stands in for the width.
    return m_background ? float(m_background->getWidth()) : m_iconsDelta.x;
}

bool cHeroSlots::isDialogClosed() const
{
    return !m_dialog || !m_dialog->isVisible();
}

// Counts the working copy, not the game state, so readFromGameState has to come first for a
// current figure.
int cHeroSlots::countFilled() const
{
    return int(std::count_if(m_towers.begin(), m_towers.end(),
                             [](const cHeroTowerProperties& record) { return record.m_kind != -1; }));
}

bool cHeroSlots::save(Engine::iFile* file)
{
    if (!file)
        return false;
    // Writes the count of all slots, then one record for each, used or not. The game state's
    // records take precedence over the working copy.
    const int32_t count = int32_t(m_towers.size());
    if (file->write(&count, sizeof(count)) != sizeof(count))
        return false;
    for (int i = 1; i <= count; ++i)
        if (!(state() ? state()->getHeroTower(i) : m_towers[size_t(i - 1)]).save(file))
            return false;
    return true;
}

bool cHeroSlots::load(Engine::iFile* file)
{
    if (!file)
        return false;
    int32_t count = 0;
    if (file->read(&count, sizeof(count)) != sizeof(count))
        return false;
    // Tested before the loop, so a damaged count cannot drive it.
    if (count < 0 || count > kMaxSavedSlots) {
        Engine::log("(EE) Hero slots: %d saved slots refused.", count);
        return false;
    }
    // Follows the saved count, not the layout's, so the file is read to the end of its records
    // even if the layout has changed. Records are applied as they are read: a failure at the third
    // leaves the first two set.
    for (int i = 1; i <= count; ++i) {
        cHeroTowerProperties record;
        if (!record.load(file))
            return false;
        if (state())
            state()->setHeroTower(i, record);
    }
    rebuild();
    return true;
}

// Runs as the dialog's left callback, inside its update. The rebuild replaces slot widgets and
// leaves the dialog alone.
void cHeroSlots::buyAdditionalSlot()
{
    cGameState* s = state();
    // Stars and room are tested again, so neither can be overdrawn whatever the dialog showed.
    if (!s || s->getStars() < m_slotPrice || m_slotsInUse >= m_slotsTotal) {
        closeDialog();
        return;
    }
    s->setStars(s->getStars() - m_slotPrice);
    // The profile entry is what the constructor adds to the layout's count next time; the member
    // below keeps the current row in step with it.
    s->addInt(getProfileKey(KEY_HERO_TOWERS_ADDITIONAL), 1);
    ++m_slotsInUse;
    Engine::log("(II) A hero slot bought for %d stars: %d of %d in use.", m_slotPrice, m_slotsInUse, m_slotsTotal);
    rebuild();
    closeDialog();
}

void cHeroSlots::closeDialog()
{
    if (m_dialog)
        m_dialog->show(false);
}
