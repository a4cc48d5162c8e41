// The towers of a running mission.
//
// Ownership: the manager owns every tower through the built list, the dead
// list or the drag holder, and a tower leaves them only through deleteTower,
// which clears every raw pointer the manager keeps to it (the panel's tower,
// the resurrection candidate, the pending upgrade) and tells the towers' host
// so that the tutorials forget it. Purchases take the price only when the
// balance covers it: the game state stores a negative balance as 0.
#include "cTowersManager.h"

#include "cFloatedTower.h"
#include "cHealthBar.h"
#include "cTowerBase.h"
#include "cTowersHierarchy.h"
#include "game/state/cGameState.h"
#include "game/state/cHeroTowerProperties.h"
#include "game/state/cSuppliesControl.h"
#include "game/state/profileKeys.h"
#include "game/units/iEnemyHost.h"
#include "game/world/cNode.h"
#include "game/world/cPanZoom.h"
#include "game/world/cWorld.h"
#include "iTowerEffect.h"
#include "iTowerHost.h"
#include "iTowerPanel.h"
#include "iTowersManagerHost.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/cGlow.h"
#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iFile.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A saved mission is outside input: no mission holds more towers than this.
constexpr int32_t kMaxSavedTowers = 4096;
constexpr int kResurrectionSupply = 1;
constexpr int kSuppliesShopPage = 4;

// Writes the raw bytes of the value, so save() and load() must agree on type and order; a short
// write counts as a failure.
template <class T>
bool writeValue(Engine::iFile* file, const T& value)
{
    return file->write(&value, sizeof value) == sizeof value;
}

template <class T>
bool readValue(Engine::iFile* file, T& value)
{
    return file->read(&value, sizeof value) == sizeof value;
}

cGameState* state()
{
    return cGameState::getInstance();
}

int money()
{
    // Without a game state the balance reads as 0, so nothing with a price above 0 can be
    // afforded.
    return state() ? state()->getMoney() : 0;
}

// Takes `price` from the money when it covers it.
bool payMoney(int price)
{
    cGameState* s = state();
    // A balance of 100 covers a price of 100 and leaves 0; a price of 101 would leave -1 and is
    // refused with nothing changed.
    if (!s || s->getMoney() - price < 0)
        return false;
    s->setMoney(s->getMoney() - price);
    s->m_moneySpent += price;
    return true;
}

} // namespace

// Reads the layout settings first, then makes the helpers that depend on them, such as the drag
// holder with its offset. The layout document stays held for the manager's whole life, because
// createTower() hands it to each new tower.
cTowersManager::cTowersManager(cWorld* world, cPanZoom* camera, iTowersManagerHost* host)
    : m_world(world), m_camera(camera), m_host(host)
{
    m_document = acquireLayout(kTowersFile);
    Vector2 dragOffset;
    // An empty document is treated like an absent one: the error is logged, the drag offset keeps
    // its default and there is no sprite for dead towers.
    if (!m_document || (m_document->getChildCount() == 0 && m_document->getAttributeCount() == 0)) {
        Engine::log("(EE) File '%s' not found.", kTowersFile);
    } else {
        float radius = 35.0f;
        Engine::stringToFloat(radius, m_document->getAttribute("tower_max_test_radius"));
        // Kept squared so that picking can compare squared distances without a square root: 35
        // becomes 1225.
        m_pickRadiusSquared = radius * radius;
        Engine::stringToVector2(dragOffset, m_document->getAttribute("floating_tower_delta_ipad"));
        Engine::iXML* dead = nullptr;
        if (m_document->getChild("dead_tower", dead) && dead)
            m_deadSprite = std::make_unique<gfxSprite>(dead);
    }
    m_panel = makeTowerPanel(world, camera, this);
    m_healthBar = std::make_unique<cHealthBar>();
    m_dragged = std::make_unique<cFloatedTower>(camera, dragOffset);
    m_glow = std::make_unique<cGlow>(0.5f, 0.9f, 0.5f);
    // Continues the count from the player's profile; the destructor writes it back, so it runs on
    // across missions.
    if (state())
        m_frostTowersBuilt = state()->getInt(getProfileKey(KEY_TOWERS_C_BUILT), 0);
}

cTowerInfo* cTowersManager::getPanel() const
{
    return m_panel ? m_panel->getInfo() : nullptr;
}

cTowersManager::~cTowersManager()
{
    // Raised before clear(), whose cancelDrag() would otherwise switch the world's grid display.
    // The document goes last, when the towers made from it and the panel are gone.
    m_shuttingDown = true;
    if (state())
        state()->setInt(getProfileKey(KEY_TOWERS_C_BUILT), m_frostTowersBuilt);
    clear();
    m_panel.reset();
    releaseLayout(&m_document);
}

bool cTowersManager::inHeroCollection() const
{
    return state() && state()->m_heroCollection;
}

bool cTowersManager::isDragging() const
{
    return m_dragged && m_dragged->isDragging();
}

cTowerBase* cTowersManager::getSelectedTower() const
{
    return m_panel ? m_panel->getTower() : nullptr;
}

void cTowersManager::playSound(const char* name) const
{
    if (iTowerHost* towers = m_host ? m_host->getTowerHost() : nullptr)
        towers->playSound(name);
}

void cTowersManager::showPlaces(bool on)
{
    if (m_world)
        m_world->setGridDisplay(on);
}

cTowersManager::sPointer cTowersManager::readPointer()
{
    // A press is the frame the raw state goes down; a pointer that something
    // drawn over the map consumed counts as up for the towers.
    sPointer pointer;
    Vector2 screen;
    const bool raw = cApp::queryPointer(0, &screen);
    pointer.down = raw && !cApp::isPointerConsumed(0);
    pointer.pressed = pointer.down && !m_previousDown;
    // Remembers the raw state, not the filtered one. A pointer that goes down on a button and then
    // slides onto the map becomes down for the towers, but not pressed, so it selects nothing.
    m_previousDown = raw;
    // A released mouse has no position: the drop happens where the pointer
    // was last seen down.
    if (raw)
        m_lastScreen = screen;
    else
        screen = m_lastScreen;
    pointer.world = m_camera ? m_camera->screenToWorld(screen) : screen;
    return pointer;
}

// One frame in a fixed order: pointer, panel, towers, selection, drag. The panel comes before the
// towers so that it can claim the pointer, and so that its actions change the built list before
// the loop walks it.
void cTowersManager::update(float dt)
{
    const sPointer pointer = readPointer();
    m_glow->update(dt);

    bool handled = false;
    if (!isDragging() && !inHeroCollection())
        panelAction(m_panel->update(dt, &handled));
    // In the hero collection the panel is not updated here; instead a running drag claims the
    // pointer, so that no second tower is picked up during it.
    m_pointerHandled = (pointer.down && handled) || (inHeroCollection() && isDragging());

    // A pause only withholds the shooting; the towers are still updated with the frame's time.
    const bool canShoot = !(state() && state()->isPaused());
    cTowerBase* best = nullptr;
    // Serves as both the pick limit and the best distance so far. With a limit of 1225, a tower at
    // squared distance 900 is taken, and a later one must then be nearer than 900.
    float bestDistance = m_pickRadiusSquared;
    for (size_t i = 0; i < m_built.size();) {
        cTowerBase* tower = m_built[i].get();
        if (tower->update(dt, canShoot)) {
            const Vector2 ruins = m_camera ? m_camera->worldToScreen(tower->getPosition()) : tower->getPosition();
            Engine::log("(II) Tower of kind %d destroyed at %.0f, %.0f.", tower->getKind(), double(ruins.x),
                        double(ruins.y));
            // The object moves to the dead list instead of being deleted, so it can be
            // resurrected, and the panel's pointer to it stays valid. The index is not advanced,
            // because the next tower has slid into this place.
            m_dead.push_back(std::move(m_built[i]));
            m_built.erase(m_built.begin() + long(i));
            onTowerGone(int(i));
            continue;
        }
        if (pointer.down) {
            const Vector2 d = tower->getPosition() - pointer.world;
            const float distance = d.x * d.x + d.y * d.y;
            if (distance < bestDistance) {
                best = tower;
                bestDistance = distance;
            }
        }
        // Asked again on each frame for each surviving tower, so the host receives the same offer
        // for as long as its condition holds.
        offerTutorials(tower);
        ++i;
    }

    // Selection happens only on the frame of the press and only if the panel did not claim it. A
    // press on empty ground selects null.
    if (!m_pointerHandled && pointer.down && pointer.pressed) {
        // A dead tower is picked too, so that its panel offers the resurrection.
        if (!best)
            for (const auto& dead : m_dead) {
                const Vector2 d = dead->getPosition() - pointer.world;
                const float distance = d.x * d.x + d.y * d.y;
                if (distance < bestDistance) {
                    best = dead.get();
                    bestDistance = distance;
                }
            }
        m_panel->select(best);
        // In the hero collection a press lifts a built tower off the map: ownership passes from
        // the built list to the drag holder. Null and dead towers have index -1 and are not
        // lifted.
        const int index = indexOf(best);
        if (inHeroCollection() && index >= 0) {
            std::unique_ptr<cTowerBase> taken = std::move(m_built[size_t(index)]);
            m_built.erase(m_built.begin() + index);
            m_panel->select(nullptr);
            m_dragged->take(std::move(taken), cFloatedTower::DRAG_HERO_BACK);
            showPlaces(true);
        }
    }

    // Also runs on the frame of a pick, so a tower just lifted follows the pointer at once. On the
    // release frame it receives the pointer's last known position.
    if (isDragging())
        build(pointer.down, pointer.world, dt);
}

void cTowersManager::offerTutorials(cTowerBase* tower)
{
    if (!m_host)
        return;
    // Needs health strictly below half, so 49 percent qualifies and 50 does not, and enough money
    // for the full repair.
    if (tower->getHealthPercent() < 50 && money() >= tower->getRepairCost())
        m_host->startTutorial(kRepairTutorial, tower, getPanel());
    const cNode* node = tower->getNode();
    if (tower->canUpgrade() && node && money() >= node->getPrice(1))
        m_host->startTutorial(kUpgradeTutorial, tower, getPanel());
}

void cTowersManager::panelAction(int id)
{
    // The action applies to whatever the panel shows after its own update; with nothing selected,
    // or with id 0, it is dropped.
    cTowerBase* tower = m_panel->getTower();
    if (!tower || id == 0)
        return;
    switch (id) {
    // These buttons all ask for branch 0. The branch decides the outcome only at the last level;
    // below it, upgrade() raises the level whichever button was used.
    case iTowerPanel::ID_UPGRADE_LEFT:
    case iTowerPanel::ID_UPGRADE_FIRST_ONLY:
    case iTowerPanel::ID_UPGRADE:
        upgrade(tower, true);
        break;
    case iTowerPanel::ID_UPGRADE_SECOND_ONLY:
    case iTowerPanel::ID_UPGRADE_RIGHT:
        upgrade(tower, false);
        break;
    case iTowerPanel::ID_REPAIR:
        repair(tower);
        break;
    case iTowerPanel::ID_SELL:
        // Nothing is sold yet: the host only asks, and sell() later acts on the tower selected at
        // that time.
        if (m_host)
            m_host->askSellConfirmation();
        break;
    case iTowerPanel::ID_RESURRECT:
        m_resurrectionCandidate = tower;
        resurrectSelected();
        break;
    default:
        break;
    }
}

// ---- Dragging

void cTowersManager::startDrag(int kind, int dragKind)
{
    // The holder must be empty before it takes a new tower, so an unfinished drag is settled
    // first.
    if (isDragging())
        cancelDrag();
    const cNode* root = g_towersHierarchy ? g_towersHierarchy->getRoot(kind) : nullptr;
    if (!root) {
        Engine::log("(EE) No tower type of kind %d to drag.", kind);
        return;
    }
    std::unique_ptr<cTowerBase> tower = createTower(kind, root, nullptr);
    // Only in the hero collection does the dragged tower already wear the slot's record. Elsewhere
    // place() applies the record once the tower stands.
    cHeroTowerProperties* slot = m_host && inHeroCollection() ? m_host->getActiveHeroSlot() : nullptr;
    if (slot && !slot->isEmpty()) {
        tower->setHeroProperties(*slot);
        tower->followHeroPath();
    }
    m_dragged->take(std::move(tower), dragKind);
    m_dragged->setVisible(true);
    showPlaces(true);
}

void cTowersManager::build(bool down, const Vector2& point, float dt)
{
    // Called on each frame of a drag: while the pointer is down the tower follows it, and the
    // first frame with the pointer up drops it.
    if (!isDragging())
        return;
    if (down) {
        m_dragged->drag(point, dt);
        if (inHeroCollection() && m_host) {
            const Vector2 screen = m_camera ? m_camera->worldToScreen(point) : point;
            m_dragged->setVisible(!m_host->isOverHeroSlot(screen));
        }
        return;
    }
    // Releasing over a hero slot finds the tower hidden by the branch above, so it is shown again
    // before the drop.
    m_dragged->setVisible(true);
    showPlaces(false);
    const int kind = m_dragged->getKind();
    place(kind, point);
    if (inHeroCollection() && m_host)
        m_host->refreshHeroSlots();
}

// Puts the tower on the grid if the place allows it. The tests come before any change, so a
// refusal leaves the tower and the dead list untouched, and the caller still owns the tower and
// has to dispose of it.
bool cTowersManager::placeAt(cTowerBase& tower, const Vector2& at)
{
    Vector2 point = at;
    if (!m_world || !m_world->isPlaceable(point) || !isPlaceFree(point, nullptr))
        return false;
    // isPlaceFree() snaps a copy of its own, so the point itself is snapped only once the place is
    // accepted.
    m_world->snapToPlace(point);
    tower.setPosition(point);
    tower.update(0.0f, false);
    // The ruins on this place are deleted, so a dead tower cannot be resurrected onto the new one.
    removeDeadAt(point);
    return true;
}

void cTowersManager::place(int dragKind, const Vector2& point)
{
    // The tower is placed where it is shown, which is where its range circle
    // told the player whether it may stand.
    const Vector2 at = m_dragged->placeFor(point);
    cHeroTowerProperties* slot = m_host ? m_host->getActiveHeroSlot() : nullptr;
    switch (dragKind) {
    case cFloatedTower::DRAG_TOWER:
    case cFloatedTower::DRAG_HERO: {
        std::unique_ptr<cTowerBase> tower = m_dragged->release();
        // An ordinary tower costs the level 0 price of its type, a hero tower the price derived
        // from its kind's root. A missing type or tree counts as 0.
        const int price = dragKind == cFloatedTower::DRAG_TOWER
            ? (tower->getNode() ? tower->getNode()->getPrice(0) : 0)
            : (g_towersHierarchy ? g_towersHierarchy->getHeroTowerPrice(tower->getKind()) : 0);
        // Money is checked first, so a tower the player cannot afford never clears ruins through
        // placeAt(). It is taken only after the tower stands, so a refused place costs nothing.
        if (money() >= price && placeAt(*tower, at)) {
            payMoney(price);
            if (dragKind == cFloatedTower::DRAG_HERO && slot) {
                // The record moves rather than being copied: the slot is reset, so the same hero
                // is not in the slot and on the map at once.
                tower->setHeroProperties(*slot);
                *slot = cHeroTowerProperties();
            }
            m_panel->select(nullptr);
            countBuilt(*tower);
            Engine::log("(II) Tower of kind %d built.", tower->getKind());
            if (dragKind == cFloatedTower::DRAG_HERO)
                Engine::log("(II) Hero tower of kind %d built from its slot.", tower->getKind());
            m_built.push_back(std::move(tower));
            playSound("build_tower");
        } else {
            deleteTower(std::move(tower));
        }
        // The slot is released whether the tower was built or refused.
        if (dragKind == cFloatedTower::DRAG_HERO && m_host)
            m_host->releaseActiveHeroSlot();
        break;
    }
    case cFloatedTower::DRAG_HERO_SLOT: {
        // Moving a hero out of a slot is neither charged nor counted as built, unlike the case
        // above.
        std::unique_ptr<cTowerBase> tower = m_dragged->release();
        if (placeAt(*tower, at)) {
            if (slot) {
                tower->setHeroProperties(*slot);
                *slot = cHeroTowerProperties();
            }
            m_panel->select(nullptr);
            m_built.push_back(std::move(tower));
        } else {
            deleteTower(std::move(tower));
        }
        if (m_host)
            m_host->releaseActiveHeroSlot();
        break;
    }
    case cFloatedTower::DRAG_HERO_BACK: {
        // Slots are tested at the pointer itself, not at the shifted place where the tower is
        // shown.
        const Vector2 screen = m_camera ? m_camera->worldToScreen(point) : point;
        std::unique_ptr<cTowerBase> tower = m_dragged->release();
        // The host gets only a raw pointer. Ownership stays here: a tower the slot accepted is
        // deleted, any other goes back to the end of the built list.
        const bool taken = m_host && m_host->dropHeroTower(tower.get(), screen);
        if (taken)
            deleteTower(std::move(tower));
        else
            m_built.push_back(std::move(tower));
        break;
    }
    default: {
        Engine::log("(EE) Invalid floating tower type!");
        deleteTower(m_dragged->release());
        break;
    }
    }
}

void cTowersManager::countBuilt(const cTowerBase& tower)
{
    ++m_towersBuilt;
    if (tower.getKind() != 2)
        return;
    ++m_frostTowersBuilt;
    // Tests equality, so the count reports the achievement when it arrives at the number and not
    // again for each later tower.
    if (m_frostTowersBuilt == kFrostAchievementCount && m_host)
        m_host->notifyAchievement(kFrostAchievement);
}

void cTowersManager::cancelDrag()
{
    if (!m_dragged)
        return;
    m_dragged->setVisible(true);
    // Read while the holder still has its tower, because it decides below whether that tower
    // returns to the map or is deleted.
    const int kind = m_dragged->getKind();
    std::unique_ptr<cTowerBase> tower = m_dragged->release();
    // Only a tower taken back from the map goes back to it; a new one, or one
    // from a hero slot, was never built.
    if (tower && inHeroCollection() && kind == cFloatedTower::DRAG_HERO_BACK)
        m_built.push_back(std::move(tower));
    else if (tower)
        deleteTower(std::move(tower));
    if (!m_shuttingDown)
        showPlaces(false);
}

void cTowersManager::placeHeroTowerAt(cTowerBase* tower, const cHeroTowerProperties& properties)
{
    // Replaces a built tower by the one a hero record describes, at the place where the current
    // drag began. A tower that is not in the built list is left alone, and a record with kind -1
    // leads to a removal without a replacement.
    m_heroChange = true;
    const int index = indexOf(tower);
    if (index >= 0) {
        std::unique_ptr<cTowerBase> old = std::move(m_built[size_t(index)]);
        m_built.erase(m_built.begin() + index);
        deleteTower(std::move(old));
    }
    // The tower being dropped is deleted by the drop itself.
    if (properties.m_kind == -1 || !g_towersHierarchy)
        return;
    const cNode* root = g_towersHierarchy->getRoot(properties.m_kind);
    if (!root)
        return;
    const Vector2 at = m_dragged->getStartPosition();
    std::unique_ptr<cTowerBase> created = createTower(properties.m_kind, root, &at);
    // The record goes in first, because followHeroPath() reads it to find the type and level.
    created->setHeroProperties(properties);
    created->followHeroPath();
    cTowerBase* shown = created.get();
    m_built.push_back(std::move(created));
    m_panel->select(shown);
}

bool cTowersManager::isPlaceFree(const Vector2& point, const cTowerBase* ignore) const
{
    // Placed towers stand on snapped points, so snapping the tested point the same way lets an
    // exact comparison work. Dead towers do not block a place.
    Vector2 snapped = point;
    if (m_world)
        m_world->snapToPlace(snapped);
    for (const auto& tower : m_built)
        if (tower.get() != ignore && tower->getPosition() == snapped)
            return false;
    return true;
}

// ---- Player actions

void cTowersManager::upgrade(cTowerBase* tower, bool firstBranch)
{
    // One call does one paid step: it fills the experience, raises the level or changes the tower
    // into a child type. A pending request can name a tower destroyed in the meantime; it is no
    // longer in the built list, so it is refused before anything is charged.
    if (!tower || indexOf(tower) < 0 || !tower->getNode())
        return;
    const int branch = firstBranch ? 0 : 1;
    const cNode* node = tower->getNode();
    const int level = tower->getLevel();
    // A digit the hero record already holds for this depth beats the button: with digit 1 stored,
    // the left button still leads to child 1. Only -1 leaves the choice to the player.
    int digit = tower->getHeroProperties().getDigit(node->getDepth());
    if (digit == -1)
        digit = branch;
    // Nothing is charged for a branch the tree does not have.
    if (level >= cTowerBase::kMaxLevel && !node->getChild(digit)) {
        Engine::log("(EE) Tower type '%s' has no branch %d.", node->getTowerName().c_str(), digit);
        return;
    }

    // Goes in as the wish to pay in stars and comes back as the currency of the price. A tower
    // that cannot upgrade yet comes back as stars even when money was meant.
    bool stars = m_payInStars;
    const int price = tower->getUpgradePrice(branch, stars);
    bool paid = false;
    if (stars) {
        cGameState* s = state();
        if (s && s->getStars() - price >= 0) {
            s->setStars(s->getStars() - price);
            paid = true;
        }
        if (m_host)
            m_host->reportEvent("tap_up_by_stars_button", "result", paid ? "success" : "not enough stars");
    } else {
        paid = payMoney(price);
    }
    Engine::log("Upgrade price : %d %s %s ", price, stars ? "stars" : "money", paid ? "paid" : "refused");

    // The refused request is remembered with its price in stars, so that upgradeSelectedForStars()
    // can repeat it if the player agrees to the host's question.
    if (!paid) {
        m_pendingTower = tower;
        m_pendingFirstBranch = firstBranch;
        bool inStars = true;
        m_pendingStarsPrice = tower->getUpgradePrice(branch, inStars);
        if (m_host)
            m_host->askUpgradeForStars(m_pendingStarsPrice, stars);
        return;
    }

    // The payment just made bought the missing experience, not the level. The level itself is a
    // further purchase, made by calling this method again.
    if (!tower->canUpgrade()) {
        tower->fillExperience();
        Vector2 offset;
        m_healthBar->getUpgradeMarkOffset(offset);
        const Vector2 at = tower->getPosition() + offset;
        if (g_explodingManager)
            g_explodingManager->spawn("hard_experience", &at, false);
        return;
    }

    if (level < cTowerBase::kMaxLevel) {
        // Taken before the level changes, so the tower is counted at the moment it becomes final.
        // deleteTower() lowers the counter again when a final tower goes.
        const bool wasFinal = isFinalTower(tower);
        tower->setLevel(level + 1);
        Engine::log("(II) Tower of kind %d upgraded to level %d.", tower->getKind(), level + 1);
        // The panel stays on the tower only if it can be upgraded further at once; otherwise the
        // selection is dropped.
        if (m_panel->getTower() == tower)
            m_panel->select(tower->canUpgrade() ? tower : nullptr);
        if (!wasFinal && isFinalTower(tower)) {
            ++m_finalTowers;
            if (m_finalTowers == kFinalAchievementCount && m_host)
                m_host->notifyAchievement(kFinalAchievement);
        }
        playSound("upgrade_tower");
        return;
    }

    // A branch: the tower becomes a new one of the child type.
    cHeroTowerProperties& properties = tower->getHeroProperties();
    // Stores the choice under the old type's depth. load() finds a tower's type by following these
    // digits from the root, so without this the saved tower would come back on the wrong branch.
    if (properties.getDigit(node->getDepth()) == -1)
        properties.setDigit(node->getDepth(), digit);
    const cNode* child = node->getChild(digit);
    const Vector2 at = tower->getPosition();
    std::unique_ptr<cTowerBase> created = createTower(tower->getKind(), child, &at);
    // The record lives inside the old tower, so it has to be copied before that tower is deleted
    // below.
    created->setHeroProperties(properties);
    created->copyFrom(*tower);
    cTowerBase* shown = created.get();
    // The new tower takes the old one's index. Effects and the host are told about towers by
    // index, so keeping it spares them a removal notice.
    const int index = indexOf(tower);
    std::unique_ptr<cTowerBase> old = std::move(m_built[size_t(index)]);
    m_built[size_t(index)] = std::move(created);
    deleteTower(std::move(old));
    Engine::log("(II) Tower of kind %d upgraded to branch %d.", shown->getKind(), digit + 1);
    // Comes after deleteTower(), which clears the panel's selection if it was the old tower.
    if (shown->canUpgrade())
        m_panel->select(shown);
    playSound("upgrade_tower");
}

void cTowersManager::upgradeSelectedForStars()
{
    cTowerBase* tower = m_pendingTower;
    // With too few stars the request stays pending, so it can be tried again later.
    if (!tower || !state() || state()->getStars() < m_pendingStarsPrice)
        return;
    // Cleared before the call, since a refusal inside upgrade() stores a new request. The stars
    // flag is raised for this one call only, so later upgrades start from money again.
    m_pendingTower = nullptr;
    m_payInStars = true;
    upgrade(tower, m_pendingFirstBranch);
    m_payInStars = false;
}

void cTowersManager::repair(cTowerBase* tower)
{
    if (!tower || indexOf(tower) < 0)
        return;
    // Pays what there is: with 50 in hand and a cost of 80, 50 goes into a partial repair. The
    // tower is given the same amount that is then taken from the balance.
    const int pay = std::max(0, std::min(money(), tower->getRepairCost()));
    tower->repair(pay);
    payMoney(pay);
    playSound("repair_tower");
    if (m_panel->getTower() == tower)
        m_panel->select(nullptr);
}

void cTowersManager::sell()
{
    // Ruins and an empty selection have no index in the built list, so neither can be sold.
    const int index = indexOf(m_panel->getTower());
    if (index < 0)
        return;
    std::unique_ptr<cTowerBase> tower = std::move(m_built[size_t(index)]);
    m_built.erase(m_built.begin() + index);
    // The price is read while the tower still exists; deleteTower() below also clears the panel's
    // selection.
    if (cGameState* s = state())
        s->setMoney(s->getMoney() + tower->getSellPrice());
    playSound("sell_tower");
    deleteTower(std::move(tower));
    onTowerGone(index);
}

void cTowersManager::resurrectSelected()
{
    // The candidate is looked up by address in the dead list, so a tower that is null or no longer
    // dead ends the call here.
    auto dead = std::find_if(m_dead.begin(), m_dead.end(),
                             [this](const auto& t) { return t.get() == m_resurrectionCandidate; });
    if (dead == m_dead.end())
        return;
    cSuppliesControl* supplies = cSuppliesControl::getInstance();
    cGameState* s = state();
    // Both are needed: the supply must be available and the profile must hold at least one
    // resurrection.
    const bool available = supplies && supplies->isAvailable(kResurrectionSupply, false) && s &&
        s->getInt(getProfileKey(KEY_RESURRECTIONS), 0) > 0;
    if (!available) {
        // The profile entries are written before openShop(), so they are in place when the shop
        // opens.
        if (s) {
            s->setInt(getProfileKey(KEY_SHOP_OPENED_BONUS), 1);
            s->setInt(getProfileKey(KEY_SHOP_LAST_OPENED_PAGE), kSuppliesShopPage);
        }
        Engine::log("(II) No resurrection in store: the shop opens on the supplies.");
        if (m_host)
            m_host->openShop();
        return;
    }
    // Moved out before the erase, which invalidates the iterator. The tower then rejoins the built
    // list at its end, so its index may differ from the one it had before it died.
    std::unique_ptr<cTowerBase> tower = std::move(*dead);
    m_dead.erase(dead);
    tower->resurrect();
    Engine::log("(II) Tower of kind %d resurrected.", tower->getKind());
    cTowerBase* shown = tower.get();
    m_built.push_back(std::move(tower));
    m_panel->select(shown);
    if (m_host)
        m_host->useResurrection();
    setResurrection(false);
    m_resurrectionCandidate = nullptr;
}

// ---- Supplies and effects

void cTowersManager::setAutorepair(bool on)
{
    // Remembered as well as applied, so that createTower() passes the setting on to towers made
    // while it is on.
    m_autorepair = on;
    for (const auto& tower : m_built)
        tower->setAutorepair(on);
}

void cTowersManager::setResurrection(bool on)
{
    // The flag makes draw() wrap the dead towers' sprites in the glow, which is switched together
    // with it.
    m_resurrectionArmed = on;
    m_glow->setEnabled(on);
}

void cTowersManager::resurrectAll()
{
    for (auto& tower : m_dead) {
        tower->resurrect();
        // Leaves null pointers in the dead list while the loop runs; the clear() right after drops
        // them.
        m_built.push_back(std::move(tower));
    }
    m_dead.clear();
    m_resurrectionCandidate = nullptr;
    setResurrection(true);
}

void cTowersManager::applyTowerEffect(int count, const float values[cGun::SHAKE_VALUES])
{
    // A count of 0 stops the shake and reaches dead towers too, since one may have been destroyed
    // while shaking. Null values are allowed here, and zeros take their place.
    if (count == 0) {
        const float none[cGun::SHAKE_VALUES] = {};
        for (const auto& tower : m_built)
            tower->startShake(0, values ? values : none);
        for (const auto& tower : m_dead)
            tower->startShake(0, values ? values : none);
        return;
    }
    if (!values)
        return;
    // Shakes the first towers in built order. A count above the list's size is cut to it, and a
    // negative one does nothing.
    for (int i = 0; i < count && i < int(m_built.size()); ++i)
        m_built[size_t(i)]->startShake(1, values);
}

void cTowersManager::onEnemyRemoved(const cEnemyBase* enemy)
{
    // Guns keep raw pointers to their targets, so a removed enemy has to be cleared from them
    // before its memory goes. Dead and dragged towers are searched too, because they can return to
    // the built list with their guns.
    auto forget = [enemy](const cTowerBase& tower) {
        for (const auto& gun : tower.getGuns())
            if (gun->getTarget() == enemy)
                gun->setTarget(nullptr);
    };
    for (const auto& tower : m_built)
        forget(*tower);
    for (const auto& tower : m_dead)
        forget(*tower);
    if (cTowerBase* dragged = m_dragged ? m_dragged->getTower() : nullptr)
        forget(*dragged);
}

// ---- Queries

cTowerBase* cTowersManager::findTowerNear(const Vector2& point, float range) const
{
    cTowerBase* found = nullptr;
    float r = range;
    for (const auto& tower : m_built) {
        const float distance = (tower->getPosition() - point).length();
        // The range reaches to the tower's edge, not its centre: with range 50 and radius 20, a
        // first tower centred 65 away is in reach, one centred 70 away is not.
        if (tower->getRadius() + r > distance) {
            found = tower.get();
            r = distance;
        }
    }
    return found;
}

void cTowersManager::getTowerPositions(std::vector<Vector2>& out) const
{
    for (const auto& tower : m_built)
        out.push_back(tower->getPosition());
}

void cTowersManager::getDamagedTowerPositions(std::vector<Vector2>& out) const
{
    // Dead towers count as damaged and come first. The percentage is rounded up, so a built tower
    // at 99.5 percent reads as 100 and is left out.
    for (const auto& tower : m_dead)
        out.push_back(tower->getPosition());
    for (const auto& tower : m_built)
        if (tower->getHealthPercent() < 100)
            out.push_back(tower->getPosition());
}

void cTowersManager::getBuiltTowers(std::vector<cTowerBase*>& out) const
{
    for (const auto& tower : m_built)
        out.push_back(tower.get());
}

bool cTowersManager::isFinalTower(const cTowerBase* tower) const
{
    // Final means the last level of a type without children, so neither a level nor a branch is
    // left to buy.
    return tower && tower->getNode() && tower->getLevel() == cTowerBase::kMaxLevel &&
        !tower->getNode()->getChild(0) && !tower->getNode()->getChild(1);
}

bool cTowersManager::describeTower(const cTowerBase* tower, sTowerTarget& out) const
{
    // Only addresses are compared, so a pointer to a tower deleted earlier is refused without
    // being read. On refusal the output is left as it was.
    if (indexOf(tower) < 0)
        return false;
    out.position = tower->getPosition();
    out.radius = tower->getRadius();
    out.healthPercent = tower->getHealthPercent();
    return true;
}

bool cTowersManager::owns(const cTowerBase* tower) const
{
    if (!tower)
        return false;
    // Covers built and dead towers; one held by a drag belongs to neither list and gives false.
    if (indexOf(tower) >= 0)
        return true;
    return std::any_of(m_dead.begin(), m_dead.end(), [tower](const auto& t) { return t.get() == tower; });
}

int cTowersManager::indexOf(const cTowerBase* tower) const
{
    if (!tower)
        return -1;
    for (size_t i = 0; i < m_built.size(); ++i)
        if (m_built[i].get() == tower)
            return int(i);
    return -1;
}

// ---- Housekeeping

void cTowersManager::removeDeadAt(const Vector2& point)
{
    for (auto it = m_dead.begin(); it != m_dead.end();) {
        // An exact comparison suffices, because the point and the positions of placed towers come
        // from the same snapping.
        if ((*it)->getPosition() == point) {
            std::unique_ptr<cTowerBase> tower = std::move(*it);
            it = m_dead.erase(it);
            deleteTower(std::move(tower));
        } else {
            ++it;
        }
    }
}

void cTowersManager::clear()
{
    if (m_panel)
        m_panel->select(nullptr);
    // Has to run before the loops, because cancelling a drag in the hero collection can put the
    // tower back into the built list.
    cancelDrag();
    while (!m_built.empty()) {
        // Each tower leaves its list before it is deleted, so calls made from deleteTower() no
        // longer find it there.
        std::unique_ptr<cTowerBase> tower = std::move(m_built.back());
        m_built.pop_back();
        deleteTower(std::move(tower));
    }
    while (!m_dead.empty()) {
        std::unique_ptr<cTowerBase> tower = std::move(m_dead.back());
        m_dead.pop_back();
        deleteTower(std::move(tower));
    }
    m_resurrectionCandidate = nullptr;
    m_pendingTower = nullptr;
    setResurrection(false);
    // The frost count is not reset with these, as it belongs to the player's profile and not to
    // the mission.
    m_towersBuilt = 0;
    m_finalTowers = 0;
}

void cTowersManager::removeTowersAt(const std::vector<Vector2>& points)
{
    for (size_t i = 0; i < m_built.size();) {
        const Vector2 at = m_built[i]->getPosition();
        const bool hit = std::any_of(points.begin(), points.end(), [&at](const Vector2& p) {
            // Matches within less than 5 units on both axes: a tower at 100, 100 goes for the
            // point 104, 97 and stays for 105, 100.
            return std::fabs(p.x - at.x) < 5.0f && std::fabs(p.y - at.y) < 5.0f;
        });
        if (!hit) {
            ++i;
            continue;
        }
        std::unique_ptr<cTowerBase> tower = std::move(m_built[i]);
        m_built.erase(m_built.begin() + long(i));
        deleteTower(std::move(tower));
    }
}

void cTowersManager::followHeroPaths()
{
    m_heroChange = m_built.empty();
    for (const auto& tower : m_built)
        tower->followHeroPath();
}

std::unique_ptr<cTowerBase> cTowersManager::createTower(int kind, const cNode* node, const Vector2* position) const
{
    // The one place where the manager makes towers, so each starts with the same document, host
    // and current autorepair setting. Without a position the caller still has to place it or load
    // it.
    auto tower = std::make_unique<cTowerBase>(m_document, kind, node, m_host ? m_host->getTowerHost() : nullptr);
    if (position)
        tower->setPosition(*position);
    tower->setAutorepair(m_autorepair);
    return tower;
}

// Takes the tower by value, so it is destroyed on return, after the pointers to it are cleared.
// Callers must already have taken it out of its list.
void cTowersManager::deleteTower(std::unique_ptr<cTowerBase> tower)
{
    if (!tower)
        return;
    if (m_panel && m_panel->getTower() == tower.get())
        m_panel->select(nullptr);
    // Guarded so that the counter cannot fall below 0.
    if (isFinalTower(tower.get()) && m_finalTowers > 0)
        --m_finalTowers;
    if (m_resurrectionCandidate == tower.get())
        m_resurrectionCandidate = nullptr;
    if (m_pendingTower == tower.get())
        m_pendingTower = nullptr;
    // Told last but while the tower is still alive, so the host may still read it.
    if (iTowerHost* towers = m_host ? m_host->getTowerHost() : nullptr)
        towers->onTowerDeleted(tower.get());
}

// ---- Drawing

void cTowersManager::onTowerGone(int index)
{
    // The index is the one the tower held before it left the built list; the towers behind it have
    // already moved down by one.
    if (m_nasty)
        m_nasty->removeTowerEffect(index);
    if (m_amenity)
        m_amenity->removeTowerEffect(index);
    if (m_host)
        m_host->onTowerRemoved(index);
}

void cTowersManager::draw()
{
    if (m_amenity)
        m_amenity->drawEffects(0);
    if (m_host)
        m_host->drawTowerEffects();
    // The selected tower is held back and drawn after the others, on top of its range circle. A
    // selected dead tower gets the circle only, which is why the built list is checked first.
    cTowerBase* selected = m_panel->getTower();
    for (const auto& tower : m_built)
        if (tower.get() != selected)
            tower->draw(1.0f);
    if (!isDragging() && selected) {
        m_panel->drawRange();
        if (indexOf(selected) >= 0)
            selected->draw(1.0f);
    }
    if (!m_deadSprite)
        return;
    if (m_resurrectionArmed)
        m_glow->begin();
    for (const auto& tower : m_dead)
        m_deadSprite->drawAt(tower->getPosition().x, tower->getPosition().y);
    if (m_resurrectionArmed)
        m_glow->end();
}

void cTowersManager::drawLayers()
{
    // Layers form the outer loop, so the guns of all towers lie under the heads of all towers, and
    // a neighbour's gun cannot cover a head. Health bars follow above everything.
    for (int layer = 0; layer < 4; ++layer)
        for (const auto& tower : m_built)
            tower->drawLayer(layer, 1.0f);
    cTowerBase* selected = m_panel->getTower();
    for (const auto& tower : m_built)
        m_healthBar->drawTower(*tower, tower.get() == selected);
}

void cTowersManager::drawDragged()
{
    if (!isDragging())
        return;
    // The dragged tower is made the panel's selection so that drawRange() shows its circle.
    // Selecting only on a change avoids doing it on each frame.
    cTowerBase* tower = m_dragged->getTower();
    if (m_panel->getTower() != tower)
        m_panel->select(tower);
    if (!m_dragged->isVisible())
        return;
    m_panel->drawRange();
    tower->draw(1.0f);
    // Layer 5 draws all parts in one call, as no other tower has to be interleaved with this one.
    tower->drawLayer(5, 1.0f);
}

void cTowersManager::drawPanel()
{
    if (!isDragging())
        m_panel->draw();
}

// ---- Saved mission

bool cTowersManager::save(Engine::iFile* file)
{
    if (!file)
        return false;
    // Writes the built list, then the dead one, each as a count followed by its towers: kind, hero
    // record, depth, then the tower's own data. load() reads in exactly this order, so a change
    // here needs the same change there.
    for (const auto* list : {&m_built, &m_dead}) {
        if (!writeValue(file, int32_t(list->size())))
            return false;
        for (const auto& tower : *list) {
            const int32_t kind = tower->getKind();
            // The type's depth is saved in place of its pointer; together with the kind and the
            // record's digits it is enough to find the type again.
            const int32_t depth = tower->getNode() ? tower->getNode()->getDepth() : 0;
            if (!writeValue(file, kind) || !tower->getHeroProperties().save(file) || !writeValue(file, depth) ||
                !tower->save(file))
                return false;
        }
    }
    return true;
}

bool cTowersManager::load(Engine::iFile* file)
{
    if (!file)
        return false;
    // Everything is read into these lists first and replaces the running mission only at the end,
    // so a file that fails halfway leaves the present towers as they are.
    std::vector<std::unique_ptr<cTowerBase>> lists[2];
    for (auto& list : lists) {
        int32_t count = 0;
        if (!readValue(file, count) || count < 0 || count > kMaxSavedTowers) {
            Engine::log("(EE) Towers: the saved tower count is unusable.");
            return false;
        }
        for (int32_t i = 0; i < count; ++i) {
            int32_t kind = -1, depth = 0;
            cHeroTowerProperties properties(-1, 0, 0, 0);
            if (!readValue(file, kind) || !properties.load(file) || !readValue(file, depth)) {
                Engine::log("(EE) Towers: the saved mission ends early.");
                return false;
            }
            const cNode* node = g_towersHierarchy ? g_towersHierarchy->getRoot(kind) : nullptr;
            // The depth is bounded before the loop below uses it to read digits from the record.
            if (!node || depth < 0 || depth > cHeroTowerProperties::kMaxDepth) {
                Engine::log("(EE) Towers: saved tower of kind %d at depth %d refused.", int(kind), int(depth));
                return false;
            }
            // Retraces the path from the kind's root: depth 2 with digits 1 and 0 goes to child 1,
            // then to that node's child 0. An open digit of -1 is followed as 0, and a missing
            // child ends the walk with null.
            for (int d = 0; d < depth && node; ++d)
                node = node->getChild(std::max(0, properties.getDigit(d)));
            if (!node) {
                Engine::log("(EE) Towers: saved tower of kind %d leads out of the tree.", int(kind));
                return false;
            }
            std::unique_ptr<cTowerBase> tower = createTower(kind, node, nullptr);
            // The record names the tower's kind; a record of another kind
            // would leave a tower of one kind on another kind's type.
            properties.m_kind = kind;
            tower->setHeroProperties(properties);
            // Comes after the hero record, which also sets the tower's experience, so that the
            // tower's own saved value is the one that remains.
            if (!tower->load(file))
                return false;
            list.push_back(std::move(tower));
        }
    }
    // Clears the pointers to the old towers and sets the final count to 0, which the loop below
    // then builds up from the loaded towers.
    clear();
    m_built = std::move(lists[0]);
    m_dead = std::move(lists[1]);
    for (const auto& tower : m_built)
        if (isFinalTower(tower.get()))
            ++m_finalTowers;
    return true;
}
