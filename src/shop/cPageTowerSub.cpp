/*
 * Builds one tower kind's upgrade tree as a flat list of buttons and sells ranks from it. A
 * button's place in the list is at once its widget id (less the first id), the selection index and
 * part of its profile key, so the order in which the tree is walked must stay fixed. Clicks only
 * move the selection; the owner then calls buyLevel, which takes the stars and writes the profile
 * but leaves saving to the caller. Whether a tree is complete is read back from the profile, so
 * ranks have to be stored before that is asked.
 */
#include "cPageTowerSub.h"

#include "cTowerLevelButton.h"
#include "guiImageBackground.h"

#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/world/cNode.h"
#include "system/app/cApp.h"
#include "system/render/layoutNodes.h"
#include "system/widgets/cNotification.h"
#include "system/widgets/guiManager.h"

#include "iXML.h"
#include "log.h"

#include <functional>

namespace {

// Achievements for a kind's whole tree bought: kinds 0 to 3.
constexpr int kTreeCompleteNotification = 7;

// Returned by reference when nothing is selected, so it has to outlive the call.
const std::wstring kNoText;

// The fallback covers both a missing game state and a key that was never written; callers here
// pass -1, which means not open.
int storedSublevel(int kind, int index, int fallback)
{
    const cGameState* state = cGameState::getInstance();
    return state ? state->getInt(formatProfileKey2(KEY_TOWER_MAX_SUBLEVEL, kind, index), fallback) : fallback;
}

void storeSublevel(int kind, int index, int value)
{
    if (cGameState* state = cGameState::getInstance())
        state->setInt(formatProfileKey2(KEY_TOWER_MAX_SUBLEVEL, kind, index), value);
}

} // namespace

cPageTowerSub::cPageTowerSub(int kind, Engine::iXML* page, const Vector2& origin)
    : m_kind(kind), m_widgets(std::make_unique<guiManager>())
{
    auto addImage = [this](guiImageBackground* image) {
        m_images.push_back(image);
        m_widgets->add(image);
    };
    // The images take ids 1 and 2, below the first button id, so update can tell them from towers.
    addImage(new guiImageBackground(1, page, "background"));
    if (Engine::iXML* types = childOf(page, "tower_type")) {
        for (int i = 0; i < types->getChildCount(); ++i) {
            Engine::iXML* child = nullptr;
            if (types->getChildAt(i, child) && child)
                addImage(new guiImageBackground(2, child));
        }
    }

    Engine::iXML* towers = childOf(page, "towers");
    cNode* root = g_towersHierarchy ? g_towersHierarchy->getRoot(kind) : nullptr;
    // Held in a std::function because the lambda calls itself. It adds a node before its branches,
    // first branch first: a root with two leaves gets ids 3, 4 and 5. Another order would attach
    // stored ranks to the wrong towers.
    std::function<void(cNode*)> visit = [&](cNode* node) {
        if (!node)
            return;
        const int n = int(m_buttons.size());
        auto* button = new cTowerLevelButton(kFirstButtonId + n, node, towers, node->getIconName(), n == 0);
        int sublevel = storedSublevel(kind, n, -1);
        // The root starts at rank 1 when nothing is stored, so each kind has one tower open from
        // the start. This value goes to the button only; the profile gets the root's rank with its
        // first purchase.
        if (n == 0 && sublevel < 0)
            sublevel = 1;
        button->setSublevel(sublevel, false);
        m_buttons.push_back(button);
        m_widgets->add(button);
        visit(node->getChild(0));
        visit(node->getChild(1));
    };
    visit(root);
    for (cTowerLevelButton* button : m_buttons) {
        button->loadPageSettings(page);
        button->setVisible(false);
    }

    setOrigin(origin);
    // Hidden through the manager directly, because m_visible is already false and
    // setVisible(false) would return at once.
    m_widgets->hide();
    // Every fade ends here: a page is built hidden, without a flash.
    for (size_t i = 0; i < m_widgets->size(); ++i)
        m_widgets->at(i)->update(1000.0f);
}

cPageTowerSub::~cPageTowerSub() = default;

void cPageTowerSub::setNoFade(bool noFade)
{
    for (guiImageBackground* image : m_images)
        image->setNoFade(noFade);
    for (cTowerLevelButton* button : m_buttons)
        button->setNoFade(noFade);
}

// Asking for the current state does nothing, so the selection survives it; a real change puts it
// back to the first button. For an immediate change fading is off only around the show or hide
// call, so later changes fade again.
void cPageTowerSub::setVisible(bool visible, bool immediate)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    m_selected = 0;
    if (immediate)
        setNoFade(true);
    if (visible)
        m_widgets->show();
    else
        m_widgets->hide();
    if (immediate)
        setNoFade(false);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setVisible(visible);
        m_buttons[i]->setSelected(visible && i == 0);
    }
}

void cPageTowerSub::draw()
{
    m_widgets->draw();
}

bool cPageTowerSub::update(float dt)
{
    const int id = m_widgets->update(dt);
    // With three buttons the ids 3 to 5 give indices 0 to 2. The background ids and the 0 of a
    // frame without a click fall below the first id and are rejected.
    const int index = id - kFirstButtonId;
    if (id < kFirstButtonId || index >= int(m_buttons.size()))
        return false;
    select(index);
    return true;
}

void cPageTowerSub::select(int index)
{
    m_selected = index;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setSelected(int(i) == index);
}

cTowerLevelButton* cPageTowerSub::getButton(int index) const
{
    return index >= 0 && index < int(m_buttons.size()) ? m_buttons[size_t(index)] : nullptr;
}

// Gives -1 for a node without a button. A missing branch ends up there too, since no button is
// made for a null node.
int cPageTowerSub::indexOf(const cNode* node) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->getNode() == node)
            return int(i);
    return -1;
}

cNode* cPageTowerSub::getSelectedNode() const
{
    const cTowerLevelButton* button = getButton(m_selected);
    return button ? button->getNode() : nullptr;
}

const std::wstring& cPageTowerSub::getSelectedTitle() const
{
    const cTowerLevelButton* button = getButton(m_selected);
    return button ? button->getTitle() : kNoText;
}

const std::wstring& cPageTowerSub::getSelectedDescription(int index) const
{
    const cTowerLevelButton* button = getButton(m_selected);
    return button ? button->getDescription(index) : kNoText;
}

// Walks down from the node and stops at the first one not stored at rank 3. A null branch counts
// as complete, which ends the walk below the leaves. A key never written reads as -1 and so counts
// as not bought.
bool cPageTowerSub::isTreeComplete(const cNode* node) const
{
    if (!node)
        return true;
    const int index = indexOf(node);
    if (index < 0 || storedSublevel(m_kind, index, -1) != kMaxSublevel)
        return false;
    return isTreeComplete(node->getChild(0)) && isTreeComplete(node->getChild(1));
}

// Every refusal comes before the first change, so a failed purchase leaves stars, button and
// profile as they were.
bool cPageTowerSub::buyLevel()
{
    cTowerLevelButton* button = getButton(m_selected);
    cGameState* state = cGameState::getInstance();
    cNode* node = button ? button->getNode() : nullptr;
    if (!node || !state)
        return false;
    const int bought = node->getPurchasedSublevels();
    // A type not yet open (-1) is not for sale.
    if (bought < 0 || bought >= kMaxSublevel)
        return false;
    // The rank already bought is the index of the next price: going from rank 1 to 2 costs price
    // 1. A balance equal to the price is enough.
    const int price = node->getShopPrice(bought);
    if (state->getStars() < price)
        return false;
    state->setStars(state->getStars() - price);
    button->setSublevel(bought + 1, true);
    storeSublevel(m_kind, m_selected, bought + 1);
    Engine::log("(II) Shop: tower %d of kind %d bought to rank %d for %d stars.", m_selected, m_kind, bought + 1,
                price);
    // Reaching rank 3 opens the branches at rank 0, open but with nothing bought. A node already
    // at 3 is refused above, so a later click cannot write 0 over ranks the branches have gained.
    if (bought + 1 == kMaxSublevel) {
        for (int branch = 0; branch < 2; ++branch) {
            const int child = indexOf(node->getChild(branch));
            if (child < 0)
                continue;
            m_buttons[size_t(child)]->unlock();
            storeSublevel(m_kind, child, 0);
        }
        // Checked after the new rank is stored, because the test reads the profile. Kinds 0 to 3
        // announce 7 to 10, just below the 11 used when every kind is complete.
        if (isTreeComplete(getButton(0) ? getButton(0)->getNode() : nullptr))
            if (cNotification* notification = cApp::getNotification())
                notification->notify(kTreeCompleteNotification + m_kind, nullptr, false);
    }
    return true;
}

void cPageTowerSub::setOrigin(const Vector2& origin)
{
    m_widgets->setOrigin(&origin);
}
