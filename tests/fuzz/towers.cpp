// Tower definitions and projectile prototypes read from arbitrary XML text,
// then a tower of each of two types built from it, firing at two enemies for
// a few steps with every prototype flying, hits landing on towers, and the
// tower written to and read back from a saved mission.
#include "game/towers/cBulletsManager.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/towers/iTowerHost.h"

#include "cXML.h"
#include "iFile.h"
#include "log.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands in for cEnemyBase, which the towers receive only as a pointer from the host.
struct Enemy {
    Vector2 position;
    float health = 100.0f;
};

// Answers the questions towers and bullets ask of the game, using two enemies that never move and
// a list of towers it does not own.
class Host : public iTowerHost {
public:
    Enemy enemies[2] = {{Vector2(40, 0)}, {Vector2(0, -30)}};
    std::vector<cTowerBase*> towers;
    cBulletsManager* bullets = nullptr;

    // The cast pointer is only a handle: every host method turns it back with of() before it reads
    // a member.
    static cEnemyBase* as(Enemy* e) { return reinterpret_cast<cEnemyBase*>(e); }
    static Enemy* of(const cEnemyBase* e) { return reinterpret_cast<Enemy*>(const_cast<cEnemyBase*>(e)); }

    // Returns the first enemy in array order that is in reach and not excluded, not the nearest.
    // From (0, 0) with range 100 it gives the one at (40, 0), though the other is only 30 away;
    // once the first is excluded, it gives the second.
    cEnemyBase* findTarget(const Vector2& point, float range, const cNode*,
                           const std::vector<cEnemyBase*>& excluded) override
    {
        for (Enemy& e : enemies)
            if (std::find(excluded.begin(), excluded.end(), as(&e)) == excluded.end() &&
                (e.position - point).length() < range + 5.0f)
                return as(&e);
        return nullptr;
    }
    void getEnemies(std::vector<cEnemyBase*>& out) override
    {
        for (Enemy& e : enemies)
            out.push_back(as(&e));
    }
    // Pretends the enemy walks along x at one unit per unit of lookAhead: 0.5 turns (40, 0) into
    // (40.5, 0). The stored position stays as it is.
    Vector2 getEnemyPosition(const cEnemyBase* enemy, float lookAhead) override
    {
        return of(enemy)->position + Vector2(lookAhead, 0.0f);
    }
    // The kind is the index in the array, 0 or 1, so the pointer must be one that this host handed
    // out.
    int getEnemyKind(const cEnemyBase* enemy) override { return int(of(enemy) - enemies); }
    float getEnemyRadius(const cEnemyBase*) override { return 5.0f; }
    // Health may drop below zero and the enemy stays findable, so there are targets for the whole
    // run.
    void hitEnemy(cEnemyBase* enemy, float damage, bool) override { of(enemy)->health -= damage; }
    void getBuiltTowers(std::vector<cTowerBase*>& out) override { out = towers; }
    cBulletsManager* getBulletsManager() override { return bullets; }
    int getHolidayNumber() override { return 1; }
};

class Block : public Engine::iFile {
public:
    std::vector<uint8_t> bytes;
    size_t position = 0;
    int32_t getSize() override { return int32_t(bytes.size()); }
    int32_t seek(int32_t offset, int) override
    {
        // The origin argument is ignored and the offset is clamped to 0 up to the size. This keeps
        // position within the block, so the subtraction in read cannot wrap.
        position = std::min(bytes.size(), size_t(std::max(0, offset)));
        return int32_t(position);
    }
    uint32_t read(void* buffer, uint32_t count) override
    {
        const size_t n = std::min<size_t>(count, bytes.size() - position);
        std::memcpy(buffer, bytes.data() + position, n);
        position += n;
        return uint32_t(n);
    }
    uint32_t write(const void* buffer, uint32_t count) override
    {
        const auto* p = static_cast<const uint8_t*>(buffer);
        // Writing appends at the end and leaves position alone, so a freshly written block is read
        // from its start.
        bytes.insert(bytes.end(), p, p + count);
        return count;
    }
    void close() override {}
};

// The values mix ordinary numbers with zero, very small and very large ones, to strain the
// arithmetic on speeds, health, experience and prices. The inner node leaves out most keys.
const char kTree[] = R"(<root><towers><t tower_name="t" attack_speed="4 0 1e30" attack_radius="100 100 100"
    health="50 1e-30 100" experience="10 20 1e30" price="1 2 2000000000" slow_time="1 1 1" slow_probability="0.5 0.5 0.5"
    defense_time="1 1 1"><u tower_name="u" health="10 10 10" attack_speed="1 1 1"/></t></towers></root>)";

bool setUp()
{
    // The log is silenced and both document hooks refuse every request, so a file named in the
    // input is not read through them.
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
    // The result is not checked: text that fails to parse still goes through all the steps below
    // with whatever the document holds.
    document.parseBuffer(reinterpret_cast<const char*>(data), size, error);
    Engine::cXML treeDocument(kTree, sizeof kTree - 1);
    cTowersHierarchy tree(&treeDocument);
    cNode* root = tree.getRoot(0);
    root->setPurchasedSublevels(3);

    Host host;
    cBulletsManager bullets(&host, nullptr);
    bullets.readPrototypes(document);
    // Host and bullets manager point at each other, so this link is set once both exist and before
    // any tower is built.
    host.bullets = &bullets;

    cTowerBase tower(&document, 0, root, &host);
    cTowerBase branch(&document, 0, root->getChild(0), &host);
    tower.setPosition(Vector2(0, 0));
    branch.setPosition(Vector2(10, 10));
    host.towers = {&tower, &branch};
    const float shake[cGun::SHAKE_VALUES] = {2.0f, 1.0f, 10.0f, 0.0f, 0.0f};
    // 40 steps of 1/60 cover about two thirds of a second. The second tower gets true only on even
    // steps, so both values of the flag are used.
    for (int step = 0; step < 40; ++step) {
        tower.update(1.0f / 60.0f, true);
        branch.update(1.0f / 60.0f, step % 2 == 0);
        if (step == 10) {
            // The names of up to eight top-level elements are tried as prototype names, whether or
            // not they are prototypes.
            for (int i = 0; i < document.getChildCount() && i < 8; ++i) {
                Engine::iXML* child = nullptr;
                std::string name;
                if (document.getChildAt(i, child, &name))
                    bullets.createBullet(name, Vector2(50, 50), Vector2(0, 0), 1.5f);
            }
            branch.startShake(1, shake);
            tower.setLevel(step % 3);
        }
        if (step == 15)
            tower.setLevel(1);
        if (step == 20) {
            // The copy happens halfway through, so both towers are updated for 19 more steps
            // afterwards.
            branch.copyFrom(tower);
            branch.startShake(0, shake);
            tower.repair(tower.getRepairCost());
        }
        bullets.update(1.0f / 60.0f);
    }
    bool stars = false;
    (void)tower.getUpgradePrice(1, stars);
    (void)tower.getSellPrice();
    Block file;
    tower.save(&file);
    file.position = 0;
    // The saved bytes go into the other tower, which was built from a different node.
    branch.load(&file);
    // The list holds pointers to locals, so it is emptied before those towers are destroyed.
    host.towers.clear();
    return 0;
}
