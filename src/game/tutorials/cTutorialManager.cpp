// The tutorials' bookkeeping.
//
// Rules:
// - Bit t of a mask stands for tutorial type t; the profile's mask is
//   outside input, so only the nine known bits are kept.
// - A tutorial leaves the active list before it is deleted: its destructor
//   may delete a ghost tower, and every tower's destructor tells this manager.
// - "help/tutorial.xml" is read when the first tutorial is made and held
//   until the manager goes; without it the tutorials keep their defaults.
#include "cTutorialManager.h"

#include "cTutorial.h"
#include "cTutorialNewPacks.h"
#include "cTutorialShopButton.h"
#include "cTutorialShopBuyUpgrade.h"
#include "cTutorialSpeedupGame.h"
#include "cTutorialTowerDeployment.h"
#include "cTutorialTowerRepair.h"
#include "cTutorialTowerUpgrade.h"
#include "cTutorialTowersManagement.h"
#include "cTutorialUnpauseGame.h"
#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"

#include "system/documents/layoutDocuments.h"
#include "system/render/gfxRenderer.h"

#include "iXML.h"
#include "log.h"

#include <utility>

namespace {

// Nine types give (1 << 9) - 1 = 511, which is bits 0 to 8.
constexpr int kKnownBits = (1 << cTutorial::kTypeCount) - 1;

bool isKnownType(int type)
{
    return type >= 0 && type < cTutorial::kTypeCount;
}

} // namespace

std::unique_ptr<iPlayerTutorials> makePlayerTutorials()
{
    return std::make_unique<cTutorialManager>();
}

cTutorialManager::cTutorialManager() = default;

cTutorialManager::~cTutorialManager()
{
    // The member list is already empty when the tutorials are destroyed, so an onTowerDeleted call
    // from a ghost walks nothing. The document is released last because the tutorials keep a plain
    // pointer to it.
    std::vector<std::unique_ptr<cTutorial>> gone;
    gone.swap(m_active);
    gone.clear();
    releaseLayout(&m_document);
}

Engine::iXML* cTutorialManager::document()
{
    // The flag, not the pointer, records the attempt, so a failed load is neither repeated nor
    // logged again.
    if (!m_documentAsked) {
        m_documentAsked = true;
        m_document = acquireLayout(kFile);
        // A document with no children and no attributes is reported as not found too, but it is
        // still returned; its lookups then find nothing.
        if (!m_document || (m_document->getChildCount() == 0 && m_document->getAttributeCount() == 0))
            Engine::log("(EE) File '%s' not found; the tutorials keep their defaults.", kFile);
    }
    return m_document;
}

void cTutorialManager::load()
{
    clear();
    int mask = 0;
    // Without a game state the mask stays 0, so every tutorial counts as new. Setting both masks
    // alike also lets a tutorial that was started but never finished start again after a load.
    if (const cGameState* state = cGameState::getInstance())
        mask = state->getInt(getProfileKey(KEY_TUTORIAL_SHOWN), 0) & kKnownBits;
    m_done = m_started = mask;
}

void cTutorialManager::save()
{
    // Only finished tutorials are written; one that is merely started leaves no trace in the
    // profile.
    if (cGameState* state = cGameState::getInstance())
        state->setInt(getProfileKey(KEY_TUTORIAL_SHOWN), m_done);
}

std::unique_ptr<cTutorial> cTutorialManager::create(int type)
{
    Engine::iXML* xml = document();
    switch (type) {
    case cTutorial::TOWER_DEPLOYMENT: return std::make_unique<cTutorialTowerDeployment>(xml);
    case cTutorial::UNPAUSE_GAME: return std::make_unique<cTutorialUnpauseGame>(xml);
    case cTutorial::TOWERS_MANAGEMENT: return std::make_unique<cTutorialTowersManagement>(xml);
    case cTutorial::SHOP_BUTTON: return std::make_unique<cTutorialShopButton>(xml);
    case cTutorial::SHOP_BUY_UPGRADE: return std::make_unique<cTutorialShopBuyUpgrade>(xml);
    case cTutorial::TOWER_UPGRADE: return std::make_unique<cTutorialTowerUpgrade>(xml);
    case cTutorial::TOWER_REPAIR: return std::make_unique<cTutorialTowerRepair>(xml);
    case cTutorial::NEW_PACKS: return std::make_unique<cTutorialNewPacks>(xml);
    case cTutorial::SPEEDUP_GAME: return std::make_unique<cTutorialSpeedupGame>(xml);
    default: return nullptr;
    }
}

// Checks the type first, since it becomes a shift count: type 5 gives bit 32. The returned pointer
// is only borrowed and dies when the tutorial finishes, is stopped or is cleared.
cTutorial* cTutorialManager::start(int type)
{
    if (!isKnownType(type)) {
        Engine::log("(EE) No tutorial of type %d.", type);
        return nullptr;
    }
    const int bit = 1 << type;
    if ((m_done & bit) || (m_started & bit))
        return nullptr;
    // The bit is set before the tutorial is made, so a repeated request for this type is refused
    // from here on.
    m_started |= bit;
    std::unique_ptr<cTutorial> tutorial = create(type);
    cTutorial* made = tutorial.get();
    add(std::move(tutorial));
    Engine::log("(II) Tutorial %d started.", type);
    return made;
}

void cTutorialManager::add(std::unique_ptr<cTutorial> tutorial)
{
    if (!tutorial)
        return;
    // Drawing goes from front to back, so the end of the list is on top. With deployment and
    // speed-up active, a new-packs notice goes in at index 0; without a deployment tutorial it is
    // appended like the others.
    auto at = m_active.end();
    // The new-packs notice draws under the tower-deployment hand.
    if (tutorial->getType() == cTutorial::NEW_PACKS)
        for (auto it = m_active.begin(); it != m_active.end(); ++it)
            if ((*it)->getType() == cTutorial::TOWER_DEPLOYMENT) {
                at = it;
                break;
            }
    m_active.insert(at, std::move(tutorial));
}

void cTutorialManager::remove(size_t index)
{
    if (index >= m_active.size())
        return;
    std::unique_ptr<cTutorial> gone = std::move(m_active[index]);
    m_active.erase(m_active.begin() + long(index));
    gone.reset();
}

void cTutorialManager::stop(int type)
{
    if (!isKnownType(type))
        return;
    // Only the started bit is cleared. A tutorial already done keeps its done bit, so start()
    // still refuses it.
    m_started &= ~(1 << type);
    for (size_t i = 0; i < m_active.size(); ++i)
        if (m_active[i]->getType() == type) {
            remove(i);
            return;
        }
}

void cTutorialManager::update(float dt)
{
    // An index is used because an update may change the vector and invalidate iterators. It
    // advances only at the bottom: after a removal the next tutorial has already moved into slot
    // i.
    for (size_t i = 0; i < m_active.size();) {
        cTutorial* tutorial = m_active[i].get();
        tutorial->update(dt);
        // The update may have changed the list (a tower deleted, a tutorial
        // stopped): the tutorial is looked for again.
        if (i >= m_active.size() || m_active[i].get() != tutorial) {
            // The pointer is only compared here, never followed, since the tutorial may have been
            // deleted by its own update. If it is gone, i equals the size and the loop ends; the
            // tutorials not reached get their update on the next call.
            i = 0;
            while (i < m_active.size() && m_active[i].get() != tutorial)
                ++i;
            if (i == m_active.size())
                continue;
        }
        if (tutorial->isFinished()) {
            // The type is read before remove() destroys the tutorial.
            m_done |= 1 << tutorial->getType();
            Engine::log("(II) Tutorial %d done.", tutorial->getType());
            remove(i);
            continue;
        }
        ++i;
    }
}

void cTutorialManager::draw()
{
    if (gfxRenderer::s_screenChanged)
        clear();
    for (size_t i = 0; i < m_active.size(); ++i)
        m_active[i]->draw();
}

void cTutorialManager::clear()
{
    std::vector<std::unique_ptr<cTutorial>> gone;
    gone.swap(m_active);
    gone.clear();
}

void cTutorialManager::onTowerDeleted(const cTowerBase* tower)
{
    // A null tower would otherwise match lessons that have no target.
    if (!tower)
        return;
    for (const auto& tutorial : m_active) {
        // The cast yields null for tutorials that are not tower lessons, and these are passed
        // over. The tower is compared by address only, as it is being destroyed.
        auto* lesson = dynamic_cast<cTutorialTowerLesson*>(tutorial.get());
        if (lesson && lesson->getTarget() == tower)
            lesson->setTarget(nullptr, nullptr);
    }
}

bool cTutorialManager::isDone(int type) const
{
    // The range test comes first because shifting by a negative or too large count is undefined.
    return isKnownType(type) && (m_done & (1 << type)) != 0;
}

bool cTutorialManager::isStarted(int type) const
{
    return isKnownType(type) && (m_started & (1 << type)) != 0;
}

cTutorial* cTutorialManager::find(int type) const
{
    for (const auto& tutorial : m_active)
        if (tutorial->getType() == type)
            return tutorial.get();
    return nullptr;
}
