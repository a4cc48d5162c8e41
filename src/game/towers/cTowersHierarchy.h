#pragma once

#include "game/world/cNode.h"

#include <memory>
#include <vector>

namespace Engine {
class iXML;
}

// The tower upgrade tree: one tree of tower types per tower kind (0 to 3),
// read from game/towers_hierarchy.xml, or game/towers_hierarchy_survival.xml
// in survival mode. Read-only after reading except for the purchased
// sublevels, which loadSublevels refreshes for the current player.
class cTowersHierarchy {
public:
    static constexpr int kMaxKinds = 4;

    // Reads the campaign or the survival file through the resource manager.
    // A missing file, or one without a "towers" element, leaves no roots.
    explicit cTowersHierarchy(bool survival);
    // Reads the tree from a document's "towers" element; null leaves no roots.
    explicit cTowersHierarchy(const Engine::iXML* document);
    // Clears g_towersHierarchy when it points here.
    virtual ~cTowersHierarchy();
    cTowersHierarchy(const cTowersHierarchy&) = delete;
    cTowersHierarchy& operator=(const cTowersHierarchy&) = delete;

    static const char* getFileName(bool survival);

    int getRootCount() const { return int(m_roots.size()); }
    // The root type of a tower kind; null for a kind without one.
    cNode* getRoot(int kind) const;
    // ceil(level 0 price of the kind's root x the hero price coefficient);
    // 0 for a kind without a root.
    int getHeroTowerPrice(int kind) const;
    float getHeroTowerPriceCoefficient() const { return m_heroTowerPriceCoefficient; }

    // Every node's purchased sublevels from the game state (the player's
    // progress; none counts as a player who never bought anything):
    // the key of (kind, n) with n counting the kind's nodes in preorder (the
    // node, its branch 0's subtree, its branch 1's subtree). A root never
    // bought counts as 1, any other node as -1.
    void loadSublevels();

private:
    void read(const Engine::iXML* document);

    std::vector<std::unique_ptr<cNode>> m_roots;
    float m_heroTowerPriceCoefficient = 1.0f;
};

// The one tree, made by the application when the world and mission selection
// screen has loaded (after deleting the previous one); null before that.
extern cTowersHierarchy* g_towersHierarchy;
