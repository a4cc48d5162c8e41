/*
 * Takes one enemy unit from its prototype to its removal from the field. load reads the figures
 * and builds the guns and parts, setPath puts the unit on its path, and update then moves it until
 * it answers something other than STEP_KEEP. Damage enters through hit, also from the unit's own
 * blaze, and the hit that uses up the health runs destroy, which pays the money, starts the
 * effects and releases the troop carrier. That release is what ends isAlive; afterwards update
 * only waits for the explosion and the troops. setManager has to come before load, because the
 * guns are handed the host there.
 */
#include "cEnemyBase.h"

#include "cAircraft.h"
#include "cAnimParts.h"
#include "cCannon.h"
#include "cEnemyManager.h"
#include "cSmoke.h"
#include "cTroopCarrier.h"
#include "converters.h"
#include "game/state/cGameState.h"
#include "game/world/cPath.h"
#include "iEnemyHost.h"
#include "iXML.h"
#include "log.h"
#include "mathUtils.h"
#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"
#include "system/particles/cMatrix.h"
#include "system/render/gfxAnimation.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Shared by all units and indexed by kind; load reads an entry to decide whether the new unit may
// fire, then raises it.
int s_shootCounters[UNIT_KIND_COUNT] = {};

// Indexed by eUnitKind, so the order here must follow the enum; the same goes for kDeathEffects
// below.
const char* const kHitEffects[UNIT_KIND_COUNT] = {
    "hit_soldier", "hit_ground", "hit_ground", "hit_ground", "hit_ground",
    "hit_ground",  "hit_air",    "hit_air",    "hit_air",    "hit_prize_box",
};
const char* const kDeathEffects[UNIT_KIND_COUNT] = {
    "parts_soldier",   "parts_truck",        "parts_car",     "parts_tank_light", "parts_tank_heavy",
    "parts_troopcarrier", "parts_fighter",   "parts_airship", "parts_bomber",     "parts_prize_box",
};

bool validKind(int kind)
{
    return kind >= 0 && kind < UNIT_KIND_COUNT;
}

// Seconds a destroyed unit waits at most for its explosion to end.
constexpr float kMaxExplosionHold = 8.0f;

// Money stays far from the int range of the game state's balance.
constexpr double kMaxMoney = 1e9;

// The negated test sends NaN to 0 along with negative values. Limiting comes before the cast
// because converting a double beyond the unsigned range is undefined: -5 gives 0, 2.5e9 gives
// 1000000000.
unsigned clampMoney(double value)
{
    if (!(value > 0.0))
        return 0;
    return unsigned(std::min(value, kMaxMoney));
}

} // namespace

// The carrier made here is an empty placeholder that load replaces. It lets isAlive, update and
// draw use m_troopCarrier without a null check even before load.
cEnemyBase::cEnemyBase(Engine::iXML* prototype, int unitKind)
    : m_prototype(prototype),
      m_unitKind(unitKind),
      m_troopCarrier(std::make_unique<cTroopCarrier>(nullptr, 0xffffffffu)),
      m_aircraft(std::make_unique<cAircraft>()),
      m_transform(std::make_unique<cMatrix>())
{
    float deviation = 10.0f;
    if (m_prototype) {
        uint32_t movementClass = 0;
        Engine::stringToUInt(movementClass, m_prototype->getAttribute("kind"));
        // Anything above MOVE_AIR becomes 3, so a huge file value cannot turn negative in the cast
        // to int.
        m_movementClass = int(std::min<uint32_t>(movementClass, MOVE_AIR + 1));
        Engine::stringToFloat(deviation, m_prototype->getAttribute("path_deviation"));
    }
    // Each axis gets its own offset between -deviation and +deviation: with a deviation of 10, a
    // draw of 15 gives -5.
    m_sideOffset.x = deviation - Engine::randomFloat(0.0f, 2.0f * deviation);
    m_sideOffset.y = deviation - Engine::randomFloat(0.0f, 2.0f * deviation);
}

cEnemyBase::~cEnemyBase() = default;

// Both pointers are borrowed and never deleted here, so they must outlive the unit's use of them.
void cEnemyBase::setManager(cEnemyManager* manager, iEnemyHost* host)
{
    m_manager = manager;
    m_host = host;
}

void cEnemyBase::resetShootCounters()
{
    std::fill(std::begin(s_shootCounters), std::end(s_shootCounters), 0);
}

int cEnemyBase::getShootCounter(int unitKind)
{
    return validKind(unitKind) ? s_shootCounters[unitKind] : 0;
}

const char* cEnemyBase::getHitEffectName(int unitKind)
{
    return validKind(unitKind) ? kHitEffects[unitKind] : "";
}

const char* cEnemyBase::getDeathEffectName(int unitKind)
{
    return validKind(unitKind) ? kDeathEffects[unitKind] : "";
}

// The prototype is kept and read again later, when hit builds the blaze from it, so its document
// must stay loaded as long as the unit lives.
void cEnemyBase::load(uint32_t color)
{
    m_color = color;
    Engine::iXML* p = m_prototype;
    if (p) {
        Engine::stringToInt(m_bonusChance, p->getAttribute("bonus_chance"));
        Engine::stringToUInt(m_money, p->getAttribute("money"));
        m_money = clampMoney(m_money);
        Engine::stringToFloat(m_speed, p->getAttribute("speed"));
        Engine::stringToFloat(m_health, p->getAttribute("health"));
        // The health from the file counts as 100 percent for getHealthPercent.
        m_maxHealth = m_health;
        Engine::stringToFloat(m_timeStopBeforeShoot, p->getAttribute("time_stop_before_shoot"));
        Engine::stringToVector2(m_healthBarOffset, p->getAttribute("health_delta"));
        Engine::stringToBool(m_withoutDamage, p->getAttribute("without_damage"));
        Engine::stringToFloat(m_trackDelta, p->getAttribute("track_delta"));
        Engine::stringToNarrow(m_trackName, p->getAttribute("track_name"));
        Engine::stringToNarrow(m_wreckName, p->getAttribute("wreck_name"));
    }

    m_body = p ? std::make_unique<gfxAnimation2>(p, "base") : std::make_unique<gfxAnimation2>(nullptr);
    m_body->setColor(color);
    m_body->setPlaying(true);
    // The frames carry much empty space around the unit: only what shows is drawn.
    m_body->setTrimmed(true);
    // A quarter of width plus height is half the average side: a 40 by 60 body gives 25.
    // self_radius is read over this estimate.
    m_radius = float(m_body->getWidth() + m_body->getHeight()) / 4.0f;
    if (p)
        Engine::stringToFloat(m_radius, p->getAttribute("self_radius"));

    // Only every n-th unit of a kind has firing guns; a period of 0 counts as
    // 1 (every unit) rather than dividing by it.
    uint32_t shootPeriod = 1;
    if (p)
        Engine::stringToUInt(shootPeriod, p->getAttribute("shoot_period"));
    if (shootPeriod == 0)
        shootPeriod = 1;
    bool mayShoot = true;
    if (validKind(m_unitKind)) {
        // The counter is tested before it is raised, so the first unit after a reset may fire:
        // with a period of 3 those are units 0, 3 and 6.
        mayShoot = uint32_t(s_shootCounters[m_unitKind]) % shootPeriod == 0;
        // The count stops at INT_MAX, since a signed overflow would be undefined and could give a
        // negative index into the period.
        if (s_shootCounters[m_unitKind] < INT_MAX)
            ++s_shootCounters[m_unitKind];
    }

    m_aircraft->load(p);
    m_troopCarrier = std::make_unique<cTroopCarrier>(p, color);
    if (!p)
        return;

    // A missing list simply means no parts of that sort, and a child that cannot be fetched is
    // skipped.
    auto eachChild = [p](const char* list, auto make) {
        Engine::iXML* node = nullptr;
        if (!p->getChild(list, node) || !node)
            return;
        const int count = node->getChildCount();
        for (int i = 0; i < count; ++i) {
            Engine::iXML* child = nullptr;
            if (node->getChildAt(i, child) && child)
                make(child);
        }
    };
    eachChild("cannons", [&](Engine::iXML* child) {
        // The gun receives the host as it is at this moment; a later setManager does not reach
        // guns already built.
        auto cannon = std::make_unique<cCannon>(child, m_host);
        cannon->setColor(color);
        cannon->setMayShoot(mayShoot);
        cannon->setStopTime(m_timeStopBeforeShoot);
        m_cannons.push_back(std::move(cannon));
    });
    eachChild("animations", [&](Engine::iXML* child) {
        auto part = std::make_unique<cAnimParts>(child);
        part->setColor(color);
        m_animParts.push_back(std::move(part));
    });
    eachChild("smokes", [&](Engine::iXML* child) { m_smokes.push_back(std::make_unique<cSmoke>(child)); });
}

// Reaches the body, guns and animated parts only; the troop carrier keeps the colour it was given
// in load.
void cEnemyBase::setColor(uint32_t argb)
{
    m_color = argb;
    if (m_body)
        m_body->setColor(argb);
    for (auto& cannon : m_cannons)
        cannon->setColor(argb);
    for (auto& part : m_animParts)
        part->setColor(argb);
}

// A null path is accepted, but the next update then answers STEP_REMOVE.
void cEnemyBase::setPath(cPath* path, int pathId, float startDistance)
{
    m_path = path;
    m_pathId = pathId;
    m_distance = startDistance;
    // Counting from the start distance means the first track mark comes only after the unit has
    // covered m_trackDelta itself.
    m_lastTrackDistance = startDistance;
    if (!m_path)
        return;
    Vector2 start;
    // The path's first point serves as the previous position, so the first heading runs from there
    // to the spot where the unit is placed.
    m_path->getPosition(0.0f, start);
    m_previousPosition = m_position = start;
    // A step of zero time sets position, heading and parts without advancing. Its answer is
    // dropped here, so an end reached already now has to survive in m_endResult.
    update(0.0f);
}

// Life is judged by the carrier's release and not by health, so destroy must release the carrier
// even for units that carry no troops.
bool cEnemyBase::isAlive() const
{
    return !m_troopCarrier->isReleased();
}

Vector2 cEnemyBase::getPosition(float lookAhead) const
{
    Vector2 ahead;
    // When the path has no point that far ahead, the unit's own position is the answer.
    if (lookAhead != 0.0f && m_path && m_path->getPosition(m_distance + lookAhead, ahead))
        return ahead;
    return m_position;
}

int cEnemyBase::getHealthPercent() const
{
    if (!(m_maxHealth > 0.0f))
        return 0;
    // Rounding up keeps a unit with a sliver of health above zero: 0.3 of 100 gives 1, not 0.
    const double percent = std::ceil(double(m_health) * 100.0 / double(m_maxHealth));
    if (std::isnan(percent))
        return 0;
    // Clamped before the cast, because a double outside the int range has no defined conversion.
    return int(std::clamp(percent, -1e6, 1e6));
}

int cEnemyBase::getPathLeft() const
{
    // Without a path the length counts as 0. The cast below drops the fraction: 200 samples and a
    // distance of 150.4 leave 49.
    const double left = double(m_path ? m_path->getSampleCount() : 0) - double(m_distance);
    if (std::isnan(left))
        return 0;
    return int(std::clamp(left, double(INT_MIN), double(INT_MAX)));
}

void cEnemyBase::applySlow(float factor, float time)
{
    // A smaller factor slows more. While 0.5 is running, 0.7 is ignored, 0.3 replaces it, and
    // another 0.5 restarts the time.
    if (m_slow.isExpired() || m_slow.factor >= factor) {
        m_slow.factor = factor;
        m_slow.duration = time;
        m_slow.restart();
    }
}

void cEnemyBase::applyDamageFactor(float factor, float time)
{
    // Damage is divided by the factor: one of 0 or below (or not a number)
    // would divide by zero or heal, so it is not taken.
    if (!(factor > 0.0f))
        return;
    // A smaller factor means more damage. Unlike applySlow, an equal factor does not restart the
    // time while one is running.
    if (m_damageFactor.isExpired() || m_damageFactor.factor > factor) {
        m_damageFactor.factor = factor;
        m_damageFactor.duration = time;
        m_damageFactor.restart();
    }
}

// Works on the values already held, so it belongs after load, which would overwrite them, and a
// second call multiplies again. The new maximum comes from the current health, so damage taken
// earlier would lower it.
void cEnemyBase::applyWaveFactors(const sWaveFactors& factors)
{
    m_speed *= factors.speedMove;
    m_health = m_maxHealth = m_health * factors.health;
    // Adding 0.5 and flooring rounds to the nearest whole: money 25 with factors 1.5 and 1.3 is
    // 48.75 and becomes 49. The maximum below keeps a wave from ever lowering the pay.
    const double scaled = double(factors.money) * double(factors.health) * double(m_money) + 0.5;
    m_money = std::max(m_money, clampMoney(std::floor(scaled)));
    m_troopCarrier->setWaveFactors(factors);
    for (auto& cannon : m_cannons)
        cannon->applyWaveFactors(factors);
}

int cEnemyBase::holidayNumber() const
{
    return m_host ? m_host->getHolidayNumber() : 0;
}

// Holiday 2 turns "lost_life" into "feast2_lost_life"; number 0 means no holiday and leaves the
// name alone.
std::string cEnemyBase::holidayName(const std::string& name) const
{
    const int holiday = holidayNumber();
    if (holiday == 0)
        return name;
    return "feast" + std::to_string(holiday) + "_" + name;
}

void cEnemyBase::spawnEffect(const std::string& name, const Vector2& point)
{
    if (!g_explodingManager || name.empty())
        return;
    // The plain effect is the fallback when the holiday variant does not spawn.
    if (holidayNumber() != 0 && g_explodingManager->spawn(holidayName(name).c_str(), &point, false))
        return;
    g_explodingManager->spawn(name.c_str(), &point, false);
}

void cEnemyBase::startDeathEmitter(const std::string& name, const Vector2& point)
{
    if (!g_explodingManager)
        return;
    cEmitter* emitter = nullptr;
    if (holidayNumber() != 0)
        emitter = g_explodingManager->spawnExternal(holidayName(name).c_str(), &point, false);
    if (!emitter)
        emitter = g_explodingManager->spawnExternal(name.c_str(), &point, false);
    // The unit owns this emitter from here on: update waits for it to end and draw shows it, so it
    // is freed with the unit.
    if (emitter)
        m_deathEmitters.emplace_back(emitter);
}

void cEnemyBase::playSound(const std::string& name)
{
    if (m_host)
        m_host->playSound(name, false);
}

void cEnemyBase::playDeathSounds()
{
    switch (m_unitKind) {
    case UNIT_SOLDIER: {
        playSound("explode_unit_soldier");
        // Here the holiday number goes at the end of the name instead of into a prefix. Holiday 2
        // asks for "explode_unit_soldier_add_bonus2" and falls back if the host does not have it.
        const std::string bonus = "explode_unit_soldier_add_bonus" + std::to_string(holidayNumber());
        playSound(m_host && m_host->hasSound(bonus) ? bonus : "explode_unit_soldier_bonus0");
        break;
    }
    case UNIT_TRUCK:
        playSound("explode_unit_ground");
        playSound("explode_unit_truck_bonus");
        break;
    case UNIT_CAR:
    case UNIT_TANK_LIGHT:
    case UNIT_TANK_HEAVY:
    case UNIT_TROOP_CARRIER:
        playSound("explode_unit_ground");
        break;
    case UNIT_FIGHTER:
    case UNIT_AIRSHIP:
    case UNIT_BOMBER:
        playSound("explode_unit_air");
        break;
    case UNIT_PRIZE_BOX:
        playSound("explode_unit_prize_box");
        break;
    default:
        break;
    }
}

void cEnemyBase::hit(float damage, int hitKind)
{
    // Once health is used up, further hits do nothing, so destroy cannot pay out or count the same
    // unit twice.
    if (!(m_health > 0.0f))
        return;
    Vector2 effectPoint = m_position;
    // Scatters the effect by up to 5 on each axis; destroy reuses the same point.
    effectPoint.x += 5.0f - Engine::randomFloat(0.0f, 10.0f);
    effectPoint.y += 5.0f - Engine::randomFloat(0.0f, 10.0f);
    // Burning hits arrive every step, and an effect for each of them would flood the field.
    if (hitKind == HIT_PROJECTILE)
        spawnEffect(getHitEffectName(m_unitKind), effectPoint);

    // Damage is divided, so a factor of 0.5 turns 10 damage into 20.
    const float divisor = m_damageFactor.isExpired() ? 1.0f : m_damageFactor.factor;
    m_health -= damage / divisor;

    // Only HIT_FIRE lights the blaze, and only once. If this same hit kills the unit, destroy puts
    // the blaze out again.
    if (hitKind == HIT_FIRE && !m_blaze && m_prototype) {
        m_blaze = std::make_unique<gfxAnimation2>(m_prototype, "blaze");
        m_blaze->setPlaying(true);
        m_blaze->setTrimmed(true);
    }
    if (m_health > 0.0f)
        return;
    destroy(effectPoint);
}

void cEnemyBase::destroy(const Vector2& effectPoint)
{
    // During burning this runs inside update's own blaze block, by way of hit, so update must not
    // use m_blaze after that call.
    m_blaze.reset();
    cGameState* state = cGameState::getInstance();
    if (state && state->m_unitsDestroyed < INT_MAX)
        ++state->m_unitsDestroyed;
    if (m_host && !m_wreckName.empty())
        m_host->addDissolving(m_position, m_angle, m_wreckName);
    // From here on isAlive follows the released carrier. The strike flag is passed along now, so
    // setKilledByStrike has to be called before the killing hit.
    m_troopCarrier->release(m_pathId, m_distance, m_killedByStrike);

    spawnEffect(getDeathEffectName(m_unitKind), effectPoint);
    if (m_unitKind == UNIT_SOLDIER) {
        // Spawned directly rather than through spawnEffect, so on a holiday there is no fallback
        // to the plain name.
        if (g_explodingManager)
            g_explodingManager->spawn(holidayName("parts_soldier_additional").c_str(), &effectPoint, false);
        startDeathEmitter("exploding_soldier", effectPoint);
    } else {
        startDeathEmitter(Engine::randomInt(1, 3) == 1 ? "exploding_technics_1" : "exploding_technics_2",
                          effectPoint);
    }
    playDeathSounds();

    if (state) {
        // Summed in 64 bits, because the balance plus the pay may exceed int: 2147483000 plus 1000
        // is held at 2147483647.
        const int64_t money = int64_t(state->getMoney()) + int64_t(m_money);
        state->setMoney(int(std::min<int64_t>(money, INT_MAX)));
    }
    if (m_host)
        m_host->showMoney(int(m_money), m_position);
}

// Runs when the path has no point at the unit's distance. Units without damage answer STEP_REMOVE,
// so the manager drops them without asking the host to update the base.
int cEnemyBase::reachEnd()
{
    const std::string lostLife = holidayName("lost_life");
    if (holidayNumber() != 0 && m_host && m_host->hasSound(lostLife))
        playSound(lostLife);
    else
        playSound("lost_life");
    if (!m_withoutDamage) {
        cGameState* state = cGameState::getInstance();
        if (state && state->m_lives > 0)
            --state->m_lives;
    }
    // Later calls of update return this value at once, before anything else can run.
    m_endResult = m_withoutDamage ? STEP_REMOVE : STEP_END_REACHED;
    return m_endResult;
}

// Uses the stored position and transform, so update calls it only after both are current.
void cEnemyBase::placeParts()
{
    for (auto& part : m_animParts)
        part->setTransform(m_position, m_angle, *m_transform);
    for (auto& smoke : m_smokes)
        smoke->follow(m_position, *m_transform);
}

// The order matters: timers and carrier first, then the wait of a destroyed unit, then guns,
// movement, heading, parts and burning.
int cEnemyBase::update(float dt)
{
    if (!m_path) {
        Engine::log("(EE) Incorrect enemy (type %d) path!", m_unitKind);
        return STEP_REMOVE;
    }
    if (m_endResult != STEP_KEEP)
        return m_endResult;

    if (!m_slow.isExpired())
        m_slow.update(dt);
    if (!m_damageFactor.isExpired())
        m_damageFactor.update(dt);
    // Runs before the check for life because a destroyed unit still needs it: the released troops
    // leave through the carrier and the manager.
    m_troopCarrier->update(dt, m_manager);

    // A destroyed unit stays while its explosion plays, but an effect that
    // never ends must not keep it (and its wave) on the field for good.
    if (!isAlive())
        m_destroyedTime += dt;
    // A living unit has no death emitters and passes straight through. With steps of 0.5 seconds,
    // a destroyed one stops waiting for its effects at the sixteenth step.
    if (m_destroyedTime < kMaxExplosionHold)
        for (const auto& emitter : m_deathEmitters)
            if (emitter->isAlive())
                return STEP_KEEP;
    // The time limit covers only the explosion; troops still in the carrier keep the unit on the
    // field beyond it.
    if (!isAlive())
        return m_troopCarrier->getCount() <= 0 ? STEP_DESTROYED : STEP_KEEP;

    bool mayMove = true;
    for (auto& cannon : m_cannons) {
        // Guns are placed before the move, so their search for towers starts from where the last
        // step left the unit.
        cannon->setTransform(m_position, m_angle, *m_transform);
        cTowerBase* tower =
            m_host ? m_host->findTowerNear(cannon->getWorldPosition(), cannon->getAttackRadius()) : nullptr;
        // The target is looked up afresh each step and may be null, so no gun holds on to a tower
        // from an earlier step.
        cannon->setTarget(tower);
        if (cannon->update(dt) && (m_unitKind == UNIT_TANK_LIGHT || m_unitKind == UNIT_TANK_HEAVY))
            playSound("fire_unit_tank_hit");
        // One gun that forbids moving stops the whole unit, but the remaining guns are still
        // updated.
        mayMove = mayMove && cannon->mayMove();
    }

    if (mayMove) {
        const float slow = m_slow.isExpired() ? 1.0f : m_slow.factor;
        // Speed 40, a step of 0.05 seconds and a slow factor of 0.5 advance the unit by 1.
        m_distance += m_speed * dt * slow;
    }
    Vector2 point;
    if (!m_path->getPosition(m_distance, point))
        return reachEnd();
    // The side offset is added only to the position; m_distance remains a pure path distance for
    // getPathLeft and the end check.
    m_position = point + m_sideOffset;
    m_aircraft->update(dt);
    if (m_body)
        m_body->update(dt);

    // With a delta of 10 and the last mark at 30, the next mark falls once the distance has passed
    // 40.
    if (std::fabs(m_distance - m_lastTrackDistance) > m_trackDelta && !m_trackName.empty()) {
        m_lastTrackDistance = m_distance;
        if (m_host)
            m_host->addDissolving(m_position, m_angle, m_trackName);
    }

    // The heading comes from the actual shift. A unit held by its guns has no shift, so it keeps
    // its last angle.
    if (m_position != m_previousPosition) {
        m_angle = (m_position - m_previousPosition).getAngle();
        m_transform->setRotationZ(m_angle);
        m_previousPosition = m_position;
    }

    placeParts();
    for (auto& part : m_animParts)
        part->update(dt);
    if (m_blaze) {
        m_blaze->update(dt);
        // The blaze takes 0.5 health per second. Going through hit applies the damage factor and
        // makes a burnt unit die by way of destroy.
        hit(dt * 0.5f, HIT_BURNING);
    }

    // STEP_DESTROYED below is left for a unit whose health was never above 0, for which hit
    // returns early and destroy has not run.
    if (m_health > 0.0f)
        return STEP_KEEP;
    // A unit that burnt down in this step was destroyed like any other: its
    // explosion plays and its troops leave before it goes.
    return isAlive() ? STEP_DESTROYED : STEP_KEEP;
}

// After destruction the carrier's picture takes the place of the body, guns and parts, while
// smokes and death effects go on in both states.
void cEnemyBase::draw()
{
    if (!isAlive()) {
        m_troopCarrier->draw(m_position.x, m_position.y, m_angle);
    } else {
        m_aircraft->drawShadow(m_position.x, m_position.y, m_angle);
        if (m_body)
            m_body->drawTransformed(m_position.x, m_position.y, m_angle, 1.0f, 1.0f);
        for (auto& cannon : m_cannons)
            cannon->draw();
        for (auto& part : m_animParts)
            part->draw();
    }
    for (auto& smoke : m_smokes)
        smoke->draw();
    if (m_blaze)
        m_blaze->drawTransformed(m_position.x, m_position.y, m_angle, 1.0f, 1.0f);
    for (auto& emitter : m_deathEmitters)
        emitter->draw(-1);
}
