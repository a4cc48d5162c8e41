/*
 * Builds one tree of nodes per tower kind from the `towers` element and answers roots and hero
 * prices from it. Both constructors go through read(), which fills the roots; loadSublevels()
 * later walks the finished trees and copies the player's purchases into the nodes. A kind is the
 * index of its root in m_roots.
 */
#include "cTowersHierarchy.h"

#include "converters.h"
#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "iResourceManager.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

cTowersHierarchy* g_towersHierarchy = nullptr;

namespace {

// The player's sublevel of the kind's n-th node, -1 when never bought (or
// when there is no player).
int readPurchasedSublevels(int kind, int n)
{
    const cGameState* state = cGameState::getInstance();
    if (!state)
        return -1;
    return state->getInt(formatProfileKey2(KEY_TOWER_MAX_SUBLEVEL, kind, n), -1);
}

} // namespace

cTowersHierarchy::cTowersHierarchy(bool survival)
{
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (!resources)
        return;
    Engine::iXML* document = resources->getXML(getFileName(survival));
    read(document);
    // Given back only after read() has built the nodes from the document's elements.
    if (document)
        document->release();
}

cTowersHierarchy::cTowersHierarchy(const Engine::iXML* document) { read(document); }

cTowersHierarchy::~cTowersHierarchy()
{
    // A tree that is no longer the global one leaves the pointer to its successor alone.
    if (g_towersHierarchy == this)
        g_towersHierarchy = nullptr;
}

const char* cTowersHierarchy::getFileName(bool survival)
{
    return survival ? "game/towers_hierarchy_survival.xml" : "game/towers_hierarchy.xml";
}

void cTowersHierarchy::read(const Engine::iXML* document)
{
    Engine::iXML* towers = nullptr;
    if (!document || !document->getChild("towers", towers) || !towers) {
        Engine::log("(EE) Tower upgrade tree: no \"towers\" element; no tower can be built");
        return;
    }
    float sellCoefficient = 1.0f;
    float repairCoefficient = 1.0f;
    Engine::stringToFloat(sellCoefficient, towers->getAttribute("sell_coefficient"));
    Engine::stringToFloat(repairCoefficient, towers->getAttribute("repair_coefficient"));
    Engine::stringToFloat(m_heroTowerPriceCoefficient, towers->getAttribute("hero_tower_price_coefficient"));

    // Children past the fourth are ignored.
    const int kinds = std::min(towers->getChildCount(), kMaxKinds);
    for (int i = 0; i < kinds; ++i) {
        Engine::iXML* element = nullptr;
        if (towers->getChildAt(i, element) && element)
            m_roots.push_back(std::make_unique<cNode>(element, nullptr, 0, sellCoefficient, repairCoefficient));
    }
}

cNode* cTowersHierarchy::getRoot(int kind) const
{
    if (kind < 0 || kind >= int(m_roots.size()))
        return nullptr;
    return m_roots[size_t(kind)].get();
}

int cTowersHierarchy::getHeroTowerPrice(int kind) const
{
    const cNode* root = getRoot(kind);
    if (!root)
        return 0;
    // Rounds up: a price of 55 with a coefficient of 1.5 gives 82.5, so 83.
    const double price = std::ceil(double(root->getPrice(0)) * double(m_heroTowerPriceCoefficient));
    // std::clamp lets NaN through, and converting NaN or an out-of-range double to int is
    // undefined, hence this test and the clamp below.
    if (std::isnan(price))
        return 0;
    return int(std::clamp(price, double(INT_MIN), double(INT_MAX)));
}

void cTowersHierarchy::loadSublevels()
{
    for (int kind = 0; kind < int(m_roots.size()); ++kind) {
        int n = 0;
        // A std::function, because the lambda calls itself. The counter is shared by the whole
        // walk: root 0, its branch 0 is 1, that node's children 2 and 3, then the root's branch 1
        // is 4. These numbers are part of the profile keys, so another visiting order would give
        // purchases to the wrong nodes.
        std::function<void(cNode*)> visit = [&](cNode* node) {
            if (!node)
                return;
            int sublevels = readPurchasedSublevels(kind, n);
            // Only a negative value is replaced; a stored 0 stays 0.
            if (n == 0 && sublevels < 0)
                sublevels = 1;
            node->setPurchasedSublevels(sublevels);
            ++n;
            visit(node->getChild(0));
            visit(node->getChild(1));
        };
        visit(m_roots[size_t(kind)].get());
    }
}
