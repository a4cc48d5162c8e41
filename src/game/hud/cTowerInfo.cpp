/*
 * Runs the ring of price buttons around a selected tower and the range circle under it. select
 * works out which upgrades can be offered and keeps them as a mask; draw calls arrange each frame,
 * which turns that mask into visible, priced buttons and moves them to the tower. update returns
 * the id of a clicked button, or 0, and leaves the action to the caller. With no tower selected
 * these steps do nothing.
 */
#include "cTowerInfo.h"
#include "system/render/layoutNodes.h"

#include "cUpgradeButton.h"
#include "game/state/cGameState.h"
#include "game/state/cPerks.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersManager.h"
#include "game/world/cNode.h"
#include "game/world/cPanZoom.h"
#include "game/world/cWorld.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/widgets/guiManager.h"

#include "DXColor.h"
#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kFile = "game/towerinfo.xml";
// The money button of each upgrade id; ids 2, 3 and 4 share one place.
constexpr const char* kUpgradeNames[6] = {nullptr, "btnupgrade_l", "btnupgrade_c", "btnupgrade_c", "btnupgrade_c",
                                          "btnupgrade_r"};

// A missing attribute gives opaque white.
uint32_t readColor(Engine::iXML* node, const char* name)
{
    const std::wstring& text = node->getAttribute(name);
    if (text.empty())
        return 0xFFFFFFFFu;
    Engine::DXColor color(0xFFFFFFFFu);
    Engine::stringToColor(color, text);
    return color.toARGB();
}

bool inHeroCollection()
{
    const cGameState* state = cGameState::getInstance();
    return state && state->m_heroCollection;
}

// Null is accepted because the buttons do not exist when the layout has no "gui" node.
void show(guiObject* widget, bool visible)
{
    if (widget)
        widget->setVisible(visible);
}

} // namespace

std::unique_ptr<iTowerPanel> makeTowerPanel(const cWorld* world, const cPanZoom* camera,
                                            const cTowersManager* manager)
{
    return std::make_unique<cTowerInfo>(world, camera, manager);
}

cTowerInfo::cTowerInfo(const cWorld* world, const cPanZoom* camera, const cTowersManager* manager)
    : m_world(world), m_camera(camera), m_manager(manager), m_gui(std::make_unique<guiManager>())
{
    Engine::iXML* document = acquireLayout(kFile);
    // The button pointers stay null on this path, and the document is released here as well as at
    // the normal end.
    if (!document || (document->getChildCount() == 0 && document->getAttributeCount() == 0)) {
        Engine::log("(EE) File '%s' not found.", kFile);
        releaseLayout(&document);
        return;
    }
    m_border.fromString(document->getAttribute("border_delta"));
    if (Engine::iXML* range = childOf(document, "range")) {
        m_range = std::make_unique<gfxSprite>(range);
        Engine::stringToFloat(m_diameter, range->getAttribute("diameter"));
        m_colorGood = readColor(range, "color_good");
        m_colorWrong = readColor(range, "color_wrong");
    }
    if (Engine::iXML* gui = childOf(document, "gui")) {
        // The id is also the index into kUpgradeNames, so the table and the ids must change
        // together. The buttons start hidden until setButtonPrice shows them.
        for (int id = ID_UPGRADE_LEFT; id <= ID_UPGRADE_RIGHT; ++id) {
            m_upgrade[id] = new cUpgradeButton(id, gui, kUpgradeNames[id]);
            m_upgrade[id]->setVisible(false);
            m_gui->add(m_upgrade[id]);
        }
        m_repair = new cPriceButton(ID_REPAIR, gui, "btnrepair");
        m_sell = new cPriceButton(ID_SELL, gui, "btnsell");
        m_resurrect = new cPriceButton(ID_RESURRECT, gui, "btnresp");
        m_resurrect->setVisible(false);
        m_gui->add(m_repair);
        m_gui->add(m_sell);
        m_gui->add(m_resurrect);
    }
    releaseLayout(&document);
}

cTowerInfo::~cTowerInfo() = default;

cPriceButton* cTowerInfo::getButton(int id) const
{
    if (id >= ID_UPGRADE_LEFT && id <= ID_UPGRADE_RIGHT)
        return m_upgrade[id];
    if (id == ID_REPAIR)
        return m_repair;
    if (id == ID_SELL)
        return m_sell;
    if (id == ID_RESURRECT)
        return m_resurrect;
    return nullptr;
}

void cTowerInfo::hideUpgradeButtons()
{
    for (int id = ID_UPGRADE_LEFT; id <= ID_UPGRADE_RIGHT; ++id)
        show(m_upgrade[id], false);
}

// Rebuilds the choice from the tower's present state, so it must run again when that state
// changes; update does so itself when the tower dies. Null clears the selection.
void cTowerInfo::select(cTowerBase* tower)
{
    m_tower = tower;
    m_mask = 0;
    if (!tower)
        return;
    // Uses up the click that picked the tower, so that it cannot also press a button appearing
    // under the pointer.
    cApp::consumePointer(0);
    const cGameState* state = cGameState::getInstance();
    // The delay grows with the game speed: a speed factor of 2 doubles the time that update has to
    // count down.
    m_clickDelay = kClickDelay * (state && state->m_speedUp ? float(state->m_speedFactor) : 1.0f);
    hideUpgradeButtons();

    // A tower without health offers resurrection alone. The mask stays 0.
    if (tower->getHealthPercent() <= 0) {
        show(m_repair, false);
        show(m_sell, false);
        show(m_resurrect, true);
        return;
    }
    if (const cNode* node = tower->getNode()) {
        // Below the top level the one possible upgrade is the tower's own node. At the top level
        // it is a child node: the one already chosen at this depth, or either of the two while the
        // digit is still -1. A node without purchased sublevels is not offered.
        if (tower->getLevel() < cTowerBase::kMaxLevel) {
            if (node->getPurchasedSublevels() > 0)
                m_mask = MASK_SINGLE;
        } else {
            const int digit = tower->getHeroProperties().getDigit(node->getDepth());
            if (digit != -1) {
                const cNode* child = node->getChild(digit);
                if (child && child->getPurchasedSublevels() > 0)
                    m_mask = MASK_SINGLE;
            } else {
                const cNode* first = node->getChild(0);
                const cNode* second = node->getChild(1);
                if (first && first->getPurchasedSublevels() > 0)
                    m_mask |= MASK_FIRST;
                // With both children open the mask is FIRST and BOTH, which arrange shows as the
                // left and right buttons. With just one open it is FIRST_ONLY or SECOND_ONLY, and
                // that button takes the shared middle place.
                if (second && second->getPurchasedSublevels() > 0)
                    m_mask = (m_mask & MASK_FIRST) ? (MASK_FIRST | MASK_BOTH) : MASK_SECOND_ONLY;
                else if (m_mask & MASK_FIRST)
                    m_mask = MASK_FIRST_ONLY;
            }
        }
    }
    show(m_repair, true);
    show(m_sell, true);
    show(m_resurrect, false);
}

int cTowerInfo::update(float dt, bool* handled)
{
    if (handled)
        *handled = false;
    if (!m_tower)
        return 0;
    const int id = m_gui->update(dt, handled);
    // A visible sell button means the panel is still set up for a living tower. Selecting it again
    // switches to the resurrect button and restarts the delay, so a click from this frame is
    // dropped.
    if (m_tower->getHealthPercent() <= 0 && m_sell && m_sell->isVisible())
        select(m_tower);
    m_clickDelay -= dt;
    // A click during the delay is lost, not kept for later, though the widgets may already have
    // set handled.
    if (m_clickDelay > 0.0f || cApp::isPointerConsumed(0))
        return 0;
    if (id != 0) {
        m_clickDelay = 0.0f;
        cApp::consumePointer(0);
    }
    return id;
}

// A negative branch means the tower's own node, with its price asked for as branch 0; otherwise
// the icon comes from that child. The button also becomes visible here, so arrange must hide the
// whole set first.
void cTowerInfo::setButtonPrice(int id, int branch)
{
    cUpgradeButton* button = m_upgrade[id];
    if (!button || !m_tower)
        return;
    const cNode* node = m_tower->getNode();
    const cNode* target = branch < 0 || !node ? node : node->getChild(branch);
    const cPerks* perks = cPerks::getInstance();
    button->setIcon(perks && target ? perks->getGameIcon(target->getIconName()) : nullptr);
    bool inStars = false;
    button->setPrice(m_tower->getUpgradePrice(branch < 0 ? 0 : branch, inStars));
    button->setVisible(true);
}

// Runs on each draw, so prices follow the game and the buttons follow the tower and the camera.
void cTowerInfo::arrange()
{
    if (!m_tower)
        return;
    if (m_tower->getHealthPercent() > 0) {
        hideUpgradeButtons();
        if (m_tower->hasNextLevel() && m_tower->canUpgrade()) {
            const cNode* node = m_tower->getNode();
            const int level = m_tower->getLevel();
            if (m_mask & MASK_FIRST)
                setButtonPrice(ID_UPGRADE_LEFT, 0);
            if (m_mask & MASK_FIRST_ONLY)
                setButtonPrice(ID_UPGRADE_FIRST_ONLY, 0);
            if (m_mask & MASK_SINGLE) {
                const int digit = node ? m_tower->getHeroProperties().getDigit(node->getDepth()) : -1;
                // Below the top level -1 picks the tower's own node. At the top level the chosen
                // digit is passed: a digit of 1 shows the icon and price of child 1.
                setButtonPrice(ID_UPGRADE, level < cTowerBase::kMaxLevel ? -1 : digit);
            }
            if (m_mask & MASK_BOTH)
                setButtonPrice(ID_UPGRADE_RIGHT, 1);
            if (m_mask & MASK_SECOND_ONLY)
                setButtonPrice(ID_UPGRADE_SECOND_ONLY, 1);
        }
        if (m_repair) {
            const int cost = m_tower->getRepairCost();
            const cGameState* state = cGameState::getInstance();
            m_repair->setPrice(cost);
            // Repair needs some damage to pay for and more than 0 money; the cost is not compared
            // with the money here.
            m_repair->setEnabled(state && state->getMoney() > 0 && cost > 0);
        }
        if (m_sell)
            m_sell->setPrice(m_tower->getSellPrice());
    }
    // Also done for a dead tower, whose resurrect button needs the position too.
    m_origin = originFor(m_tower->getPosition());
    m_gui->setOrigin(&m_origin);
}

// Keeps the ring's centre inside the screen by the borders, in the order left, right, top, bottom.
// With a width of 1024 and side borders of 60, an x of 10 becomes 60 and an x of 1000 becomes 964.
// Without a camera the map point is used directly.
Vector2 cTowerInfo::originFor(const Vector2& mapPoint) const
{
    Vector2 at = m_camera ? m_camera->worldToScreen(mapPoint) : mapPoint;
    const float width = float(gfxRenderer::s_screenWidth);
    const float height = float(gfxRenderer::s_screenHeight);
    at.x = std::min(std::max(at.x, m_border.get(0)), width - m_border.get(1));
    at.y = std::min(std::max(at.y, m_border.get(2)), height - m_border.get(3));
    return at;
}

void cTowerInfo::draw()
{
    // The hero collection shows no buttons, though drawRange still draws the circle there.
    if (!m_tower || inHeroCollection())
        return;
    arrange();
    m_gui->draw();
}

void cTowerInfo::drawRange()
{
    // Written as a negated comparison so that a NaN diameter is refused along with 0, which would
    // divide by zero below.
    if (!m_tower || !m_range || !(m_diameter > 0.0f) || !m_tower->getNode())
        return;
    // Stretches the picture to the attack circle: a radius of 150 with a picture diameter of 100
    // gives a scale of 3.
    const float scale = m_tower->getNode()->getAttackRadius(m_tower->getLevel()) * 2.0f / m_diameter;
    const Vector2 at = m_tower->getPosition();
    // In the collection the place always counts as good. Elsewhere a missing world makes it wrong,
    // while a missing manager merely skips the check against other towers. The tower is passed
    // along so that the manager knows whose place is being asked about.
    const bool good = inHeroCollection() ||
        (m_world && m_world->isPlaceable(at) && (!m_manager || m_manager->isPlaceFree(at, m_tower)));
    m_lastRangeColor = good ? m_colorGood : m_colorWrong;
    m_range->setColor(m_lastRangeColor);
    m_range->drawTransformed(at.x, at.y, 0.0f, scale, 0.0f);
}

// Hidden buttons are set too, so one that arrange shows later already has the right glow.
void cTowerInfo::setUpgradeGlow(bool on)
{
    for (int id = ID_UPGRADE_LEFT; id <= ID_UPGRADE_RIGHT; ++id)
        if (m_upgrade[id])
            m_upgrade[id]->setGlow(on);
}

void cTowerInfo::setRepairGlow(bool on)
{
    if (m_repair)
        m_repair->setGlow(on);
}
