// The tower upgrade tree read from arbitrary XML text, then every value of
// every node and level read back, the way towers and the shop read them.
#include "cXML.h"
#include "game/towers/cTowersHierarchy.h"
#include "log.h"

#include <cstdint>
#include <string>

namespace {

// Being volatile, it forces the sums to be computed, so the reads behind them are not optimised
// away.
volatile float g_sink;

// Reads one node at every level and kind, then goes down into both children; a null child ends the
// recursion.
void touch(const cNode* node)
{
    if (!node)
        return;
    float sum = 0;
    // Levels run from -1 to 3, so the getters must also cope with a level below the first.
    for (int level = -1; level < 4; ++level) {
        sum += float(node->getPrice(level) + node->getRepairPrice(level) + node->getSellPrice(level) +
                     node->getShopPrice(level) + node->getTotalPrice(level));
        sum += node->getExperience(level) + node->getExperienceBase(level) + node->getAttackSpeed(level) +
            node->getAttackRadius(level) + node->getHealth(level);
        // These start without a value, so the getters have to set them even for kinds and levels
        // out of range. Both calls fill the same three, and only the results of the second reach
        // the sum.
        float factor, time, probability;
        for (int kind = -1; kind < 11; ++kind) {
            node->getSlow(kind, level, factor, time, probability);
            node->getDamageFactor(kind, level, factor, time, probability);
            sum += factor + time + probability + node->getHitCoefficient(kind);
        }
        sum += node->hasNextLevel(level) ? 1.0f : 0.0f;
    }
    g_sink = sum;
    touch(node->getChild(0));
    touch(node->getChild(1));
}

bool setUp()
{
    Engine::setLogSink([](std::string_view, std::string_view) {});
    Engine::cXML::setFileReader([](const std::string&, std::string&) { return false; });
    Engine::cXML::setDocumentSource([](const std::string&) -> Engine::iXML* { return nullptr; });
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;

    Engine::cXML document;
    std::string error;
    // Text that fails to parse is not turned away; the tree is built from whatever the document
    // holds.
    document.parseBuffer(reinterpret_cast<const char*>(data), size, error);
    cTowersHierarchy tree(&document);
    // Both ends go one step outside the kinds 0 to kMaxKinds - 1.
    for (int kind = -1; kind <= cTowersHierarchy::kMaxKinds; ++kind) {
        touch(tree.getRoot(kind));
        g_sink = float(tree.getHeroTowerPrice(kind));
    }
    tree.loadSublevels();
    return 0;
}
