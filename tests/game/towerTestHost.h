/*
 * Stands in for a running mission: a test adds enemies and fills in the towers and bullets
 * pointers, then lets the code under test call the host. Queries are answered from those records,
 * while hits, slows, sounds and repair money are stored on the enemy or the host for the test to
 * check afterwards. The enemy pointers handed out are really FakeEnemy records, so they are
 * meaningful only when passed back to the host. Nothing here moves enemies or passes time; the
 * test changes their fields itself. The stream and the parser at the end let saved forms and
 * settings be tried without files on disk.
 */
#pragma once

// A mission for towers, guns and projectiles without the units' data: enemies
// are plain records walking a straight path along +x (two path samples a
// pixel, as the paths are made), answered through the towers' host.

#include "game/towers/cBulletsManager.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/iTowerHost.h"
#include "game/world/cNode.h"

#include "cXML.h"
#include "iFile.h"

#include <cstring>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace towertest {

// hits and flames grow together, so one index describes one hit in both. A hit lowers health, even
// below 0, but does not clear alive; a test that wants a dead enemy sets that itself.
struct FakeEnemy {
    Vector2 position;
    int kind = 0;
    float radius = 5.0f;
    float health = 1000.0f;
    int pathLeft = 1000;
    bool alive = true;
    float slowFactor = 1.0f;
    int slows = 0;
    int damageFactors = 0;
    std::vector<float> hits;
    std::vector<bool> flames;
    // Hits of 30 and 12.5 give 42.5, whatever health the test started with.
    float taken() const
    {
        float sum = 0.0f;
        for (float h : hits)
            sum += h;
        return sum;
    }
};

// Path samples per pixel of the straight test path.
constexpr float kSamplesPerPixel = 2.0f;

class TestHost : public iTowerHost {
public:
    FakeEnemy* addEnemy(Vector2 position, int kind = 0, int pathLeft = 1000)
    {
        // Each enemy has its own allocation, so the returned pointer stays valid while the vector
        // grows, until removeEnemy or the host's destruction frees it.
        m_enemies.push_back(std::make_unique<FakeEnemy>());
        FakeEnemy* e = m_enemies.back().get();
        e->position = position;
        e->kind = kind;
        e->pathLeft = pathLeft;
        return e;
    }
    void removeEnemy(FakeEnemy* enemy)
    {
        m_enemies.erase(std::remove_if(m_enemies.begin(), m_enemies.end(),
                                       [enemy](const auto& e) { return e.get() == enemy; }),
                        m_enemies.end());
    }
    // The cast only disguises the pointer. No cEnemyBase exists behind it, so it must not be
    // dereferenced before of() turns it back.
    static cEnemyBase* as(FakeEnemy* e) { return reinterpret_cast<cEnemyBase*>(e); }
    static FakeEnemy* of(const cEnemyBase* e) { return reinterpret_cast<FakeEnemy*>(const_cast<cEnemyBase*>(e)); }

    cEnemyBase* findTarget(const Vector2& point, float range, const cNode* node,
                           const std::vector<cEnemyBase*>& excluded) override
    {
        // The smallest pathLeft wins, and the strict comparison lets the enemy added first win a
        // tie. The value is compared as unsigned, so -1 becomes UINT_MAX and is not chosen.
        unsigned best = UINT_MAX;
        cEnemyBase* result = nullptr;
        for (const auto& e : m_enemies) {
            // Without a node there is no filter by kind. With one, a kind whose hit coefficient is
            // 0 or less is passed over.
            if (!e->alive || (node && !(node->getHitCoefficient(e->kind) > 0.0f)))
                continue;
            if (std::find(excluded.begin(), excluded.end(), as(e.get())) != excluded.end())
                continue;
            // Range is measured to the enemy's edge, and touching is not enough: with range 100
            // and radius 5, a distance of 104 is inside and 105 is not.
            if (!((e->position - point).length() < range + e->radius))
                continue;
            if (unsigned(e->pathLeft) < best) {
                best = unsigned(e->pathLeft);
                result = as(e.get());
            }
        }
        return result;
    }
    void getEnemies(std::vector<cEnemyBase*>& out) override
    {
        // Appends without clearing the list, and includes enemies that are no longer alive, unlike
        // findTarget.
        for (const auto& e : m_enemies)
            out.push_back(as(e.get()));
    }
    Vector2 getEnemyPosition(const cEnemyBase* enemy, float lookAhead) override
    {
        // The look-ahead is in path samples: 10 samples move the answer 5 pixels along +x. It is
        // not limited by pathLeft.
        return of(enemy)->position + Vector2(lookAhead / kSamplesPerPixel, 0.0f);
    }
    int getEnemyKind(const cEnemyBase* enemy) override { return of(enemy)->kind; }
    float getEnemyRadius(const cEnemyBase* enemy) override { return of(enemy)->radius; }
    // The last argument is ignored, so a slow does not run out; the newest factor replaces the
    // older one and slows counts the calls.
    void applySlow(cEnemyBase* enemy, float factor, float) override
    {
        of(enemy)->slowFactor = factor;
        ++of(enemy)->slows;
    }
    void applyDamageFactor(cEnemyBase* enemy, float, float) override { ++of(enemy)->damageFactors; }
    void hitEnemy(cEnemyBase* enemy, float damage, bool flame) override
    {
        of(enemy)->hits.push_back(damage);
        of(enemy)->flames.push_back(flame);
        of(enemy)->health -= damage;
    }
    void getBuiltTowers(std::vector<cTowerBase*>& out) override { out.insert(out.end(), towers.begin(), towers.end()); }
    cBulletsManager* getBulletsManager() override { return bullets; }
    void addRepairMoney(int amount) override { repairMoney += amount; }
    void onTowerDeleted(const cTowerBase*) override { ++towersDeleted; }
    bool hasSound(const std::string& name) override
    {
        // knownSounds starts empty, so every name is unknown until the test lists it. playSound
        // records a name without asking here.
        return std::find(knownSounds.begin(), knownSounds.end(), name) != knownSounds.end();
    }
    void playSound(const std::string& name) override { sounds.push_back(name); }
    int getHolidayNumber() override { return holiday; }

    int count(const std::string& sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }

    std::vector<std::unique_ptr<FakeEnemy>> m_enemies;
    std::vector<cTowerBase*> towers;
    cBulletsManager* bullets = nullptr;
    std::vector<std::string> sounds;
    std::vector<std::string> knownSounds;
    int repairMoney = 0;
    int towersDeleted = 0;
    int holiday = 0;
};

// A stream over a growable block: what is written can be read back.
class BlockFile : public Engine::iFile {
public:
    std::vector<uint8_t> bytes;
    size_t position = 0;

    int32_t getSize() override { return int32_t(bytes.size()); }
    int32_t seek(int32_t offset, int origin) override
    {
        const int64_t base = origin == 1 ? int64_t(position) : origin == 2 ? int64_t(bytes.size()) : 0;
        // A refused seek leaves the position alone, which keeps it between 0 and the size as read
        // and write need.
        if (base + offset < 0 || base + offset > int64_t(bytes.size()))
            return -1;
        position = size_t(base + offset);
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
        // Inserts at the position, so after a seek backwards the later bytes move up and the block
        // grows by count.
        bytes.insert(bytes.begin() + long(position), p, p + count);
        position += count;
        return count;
    }
    void close() override {}
};

// The root element of a document parsed from text.
inline std::unique_ptr<Engine::cXML> parse(const std::string& text)
{
    return std::make_unique<Engine::cXML>(text.data(), text.size());
}

} // namespace towertest
