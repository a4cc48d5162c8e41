/*
 * Flies a sleigh along a straight line, drops gifts from it and takes each dropped gift through an
 * arc, a wait, rocking and a burst that ends in the mission's bonus dialog. Loading places the
 * parts and checks that the gifts can drop; refused data leaves an effect that does nothing and
 * reports itself finished. An update moves the sleigh, then the gifts in flight, then the landed
 * ones. Emitter states double as flags: a held emitter is not drawn and has not started yet or was
 * stopped.
 */
#include "cSantaClausEffect.h"

#include "game/mission/cGame.h"
#include "system/documents/gameDocument.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxAnimation.h"
#include "system/render/gfxSprite.h"
#include "system/sound/cGameSoundManager.h"
#include "system/widgets/guiManager.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <cmath>
#include <numbers>

namespace {

// Five degrees in radians, about 0.087: when its rocking time is up, a gift swings on until its
// tilt is this small, so it does not freeze at a steep slant.
constexpr float kRockRest = 5.0f * std::numbers::pi_v<float> / 180.0f;

float floatOf(Engine::iXML* node, const char* name)
{
    float value = 0.0f;
    Engine::stringToFloat(value, node->getAttribute(name));
    return value;
}

Vector2 vectorOf(Engine::iXML* node, const char* name)
{
    Vector2 value;
    Engine::stringToVector2(value, node->getAttribute(name));
    return value;
}

std::string narrow(Engine::iXML* node, const char* name)
{
    std::string out;
    Engine::stringToNarrow(out, node->getAttribute(name));
    return out;
}

Engine::iXML* childOf(Engine::iXML* node, const char* name)
{
    Engine::iXML* child = nullptr;
    if (!node || !node->getChild(name, child))
        return nullptr;
    return child;
}

// The effect named by the child's "name", spawned and held; null without one.
std::unique_ptr<cEmitter> heldEmitter(Engine::iXML* node, const char* child)
{
    Engine::iXML* entry = childOf(node, child);
    if (!entry || !g_explodingManager)
        return nullptr;
    const std::string name = narrow(entry, "name");
    if (name.empty())
        return nullptr;
    std::unique_ptr<cEmitter> emitter(g_explodingManager->spawnExternal(name.c_str(), nullptr, false));
    if (emitter)
        emitter->m_state = cEmitter::STATE_HELD;
    return emitter;
}

bool isHeld(const std::unique_ptr<cEmitter>& emitter) { return emitter && emitter->m_state == cEmitter::STATE_HELD; }

void hold(const std::unique_ptr<cEmitter>& emitter)
{
    if (emitter)
        emitter->m_state = cEmitter::STATE_HELD;
}

// Also called on every step of a flying gift or sleigh, to pull the running emitter along; a null
// emitter is ignored, so effects missing from the data need no check by the caller.
void runAt(const std::unique_ptr<cEmitter>& emitter, const Vector2& at)
{
    if (!emitter)
        return;
    emitter->m_state = cEmitter::STATE_RUNNING;
    emitter->setPosition(&at);
}

void play(const std::string& sound)
{
    if (g_gameSoundManager && !sound.empty())
        g_gameSoundManager->play(sound);
}

} // namespace

// ------------------------------------------------------------------ gifts

cSantaClausEffect::sPrize::sPrize(int id, Engine::iXML* node) : guiButton(id, node) {}

cSantaClausEffect::sPrize::~sPrize() = default;

void cSantaClausEffect::sPrize::read(Engine::iXML* node)
{
    m_aim = vectorOf(node, "aim");
    m_maxArc = vectorOf(node, "max_arc");
    m_flyTime = floatOf(node, "fly_time");
    m_delay = floatOf(node, "delay");
    m_flyToHide = floatOf(node, "fly_to_hide_time");
    m_rockTime = floatOf(node, "rock_time");
    m_rockPeriod = floatOf(node, "rock_period");
    // The data holds the full swing in degrees and updateLanded uses half of it to either side: 60
    // becomes about 1.047 rad, a tilt of at most 30 degrees.
    m_sector = floatOf(node, "sector") * std::numbers::pi_v<float> / 180.0f;
    m_dropSound = narrow(node, "prize_drop_sound");
    m_explosionSound = narrow(node, "prize_explosion_sound");
    m_explosionEmitter = heldEmitter(node, "explosion_particle");
    m_flyEmitter = heldEmitter(node, "fly_particle");
    m_idleEmitter = heldEmitter(node, "idle_particle");
}

bool cSantaClausEffect::sPrize::onMouseButton(bool down)
{
    if (!guiButton::onMouseButton(down))
        return false;
    // Zero rather than a negative value still sends the gift through the waiting branch of
    // updateLanded once, which stops the trail and starts the idle effect. A gift caught in
    // mid-swing rocks on until it is within kRockRest of upright; a click in flight takes effect
    // on landing.
    m_delay = 0.0f;
    m_rockTime = 0.0f;
    Engine::log("(II) A sleigh gift clicked.");
    return true;
}

void cSantaClausEffect::sPrize::fly(float dt)
{
    m_elapsed += dt;
    // The cap at 1 makes the step that overshoots the flight time end on the aim; a flight time of
    // 0 gets there in one step.
    const float t = m_flyTime > 0.0f ? std::min(1.0f, m_elapsed / m_flyTime) : 1.0f;
    // A straight line plus a sine bow that is 0 at both ends and full halfway: from (0, 0) to
    // (200, 0) with an arc of (0, -80), t = 0.5 gives (100, -80).
    const Vector2 at = m_dropStart + (m_aim - m_dropStart) * t + m_maxArc * std::sin(std::numbers::pi_v<float> * t);
    setPosition(&at);
    runAt(m_flyEmitter, at);
}

// Picks the stage from the timers: wait, rock, burst, end. The effect stops calling this once
// m_flyToHide has run out, so the last lines, which hide the gift and open the dialog, are reached
// once.
void cSantaClausEffect::sPrize::updateLanded(float dt)
{
    const Vector2 at = getPosition();
    // load refuses negative delays, so a gift that has just landed passes here at least once and
    // its flight trail is stopped.
    if (m_delay >= 0.0f) {
        m_delay -= dt;
        hold(m_flyEmitter);
        // runAt ends the held state, so the idle effect and the landing sound start on the first
        // waiting step and do not repeat. The burst below uses the same trick.
        if (isHeld(m_idleEmitter)) {
            runAt(m_idleEmitter, at);
            play(m_dropSound);
        }
        return;
    }
    // A period of 0 or below cannot rock: the gift bursts at once.
    if (m_rockPeriod > 0.0f && (m_rockTime > 0.0f || std::fabs(m_rockAngle) > kRockRest)) {
        m_rockPhase += dt;
        if (m_rockPhase > m_rockPeriod)
            m_rockPhase -= m_rockPeriod;
        // A quarter of the way through m_rockPeriod the sine is 1 and the tilt is m_sector / 2; at
        // half the period the gift is upright again.
        m_rockAngle = std::sin(m_rockPhase * 2.0f * std::numbers::pi_v<float> / m_rockPeriod) * m_sector * 0.5f;
        m_rockTime -= dt;
        return;
    }
    // m_flyToHide is the length of the burst; the gift itself stays visible until it runs out.
    if (m_flyToHide > 0.0f) {
        hold(m_idleEmitter);
        if (isHeld(m_explosionEmitter)) {
            m_explosionEmitter->restart();
            runAt(m_explosionEmitter, at);
            play(m_explosionSound);
        }
        m_flyToHide -= dt;
        if (m_flyToHide > 0.0f)
            return;
    }
    setVisible(false);
    if (cGame* game = cGame::getGame())
        game->showBonusDialog();
}

void cSantaClausEffect::sPrize::draw()
{
    if (m_flyEmitter && m_flyEmitter->m_state == cEmitter::STATE_RUNNING)
        m_flyEmitter->draw(-1);
    if (m_idleEmitter && m_idleEmitter->m_state == cEmitter::STATE_RUNNING)
        m_idleEmitter->draw(-1);
    if (isVisible() && getCurrentSprite()) {
        gfxSprite* sprite = getCurrentSprite();
        Vector2 p = *sprite->getPosition() + getOrigin();
        sprite->drawTransformed(p.x, p.y, m_rockAngle, 1.0f, 1.0f);
        sprite->applyAnchor(&p);
        drawParticleAndCaptions(p, true);
    }
    if (m_explosionEmitter && m_explosionEmitter->m_state == cEmitter::STATE_RUNNING)
        m_explosionEmitter->draw(-1);
}

// ----------------------------------------------------------------- effect

cSantaClausEffect::cSantaClausEffect() : m_widgets(std::make_unique<guiManager>())
{
    const bool read = readGameDocument(kFile, [this](Engine::iXML& root) { load(&root); });
    if (!read) {
        Engine::log("(EE) %s: not found; no sleigh.", kFile);
        m_valid = false;
    }
    start();
}

cSantaClausEffect::cSantaClausEffect(Engine::iXML* root) : m_widgets(std::make_unique<guiManager>())
{
    if (root)
        load(root);
    else
        m_valid = false;
    start();
}

cSantaClausEffect::~cSantaClausEffect()
{
    // The manager holds the dropped gifts, which this effect owns.
    for (const auto& prize : m_prizes)
        m_widgets->remove(prize.get());
}

void cSantaClausEffect::start()
{
    if (!m_valid)
        return;
    play("chistmas_ded_pitch");
    if (m_firecracker) {
        m_firecracker->restart();
        m_firecracker->m_state = cEmitter::STATE_RUNNING;
    }
}

// The data places gifts, sleigh and reindeer relative to start_pos. Adding it here puts them on
// the map, and moveAll later shifts them by equal steps, so the formation holds.
void cSantaClausEffect::load(Engine::iXML* root)
{
    m_flightLeft = floatOf(root, "fly_time");
    m_delay = floatOf(root, "delay");
    m_hidePos = vectorOf(root, "hide_pos");
    const Vector2 start = vectorOf(root, "start_pos");
    m_sleighPos = start;
    m_dropPeriod = floatOf(root, "prize_drop_period");
    m_lostGiftSound = narrow(root, "lost_gift_sound");
    const std::string firecracker = narrow(root, "firecracker_effect");
    if (!firecracker.empty() && g_explodingManager) {
        m_firecracker.reset(g_explodingManager->spawnExternal(firecracker.c_str(), nullptr, false));
        hold(m_firecracker);
    }

    if (Engine::iXML* prizes = childOf(root, "prizes"))
        for (int i = 0; i < prizes->getChildCount(); ++i) {
            Engine::iXML* node = nullptr;
            if (!prizes->getChildAt(i, node) || !node)
                continue;
            auto prize = std::make_unique<sPrize>(i + 1, node);
            const Vector2 at = prize->getPosition() + start;
            prize->setPosition(&at);
            prize->setVisible(false);
            prize->read(node);
            // Below zero means "wait over" for m_delay, and dropNextPrize passes over such gifts.
            if (prize->m_delay < 0.0f) {
                Engine::log("(EE) %s: gift %d has a negative delay and could never drop.", kFile, i + 1);
                m_valid = false;
            }
            m_prizes.push_back(std::move(prize));
        }
    // The product must stay below the flight time, since a drop needs the timer to pass the period
    // while flight time is left: 3 gifts every 2 s are refused for a flight of 6 s and accepted
    // for 7 s.
    if (!m_prizes.empty() &&
        (m_dropPeriod <= 0.0f || float(m_prizes.size()) * m_dropPeriod >= m_flightLeft)) {
        Engine::log("(EE) %s: %d gifts every %.2f s cannot all drop in a flight of %.2f s.", kFile,
                    int(m_prizes.size()), double(m_dropPeriod), double(m_flightLeft));
        m_valid = false;
    }

    if (Engine::iXML* sleigh = childOf(root, "santa_claus")) {
        m_flyEmitter = heldEmitter(sleigh, "fly_particle");
        m_sleigh = std::make_unique<gfxAnimation2>(sleigh);
        m_sleigh->setPosition(*m_sleigh->getPosition() + start);
        m_sleigh->setPlaying(true);
    }
    if (Engine::iXML* reindeer = childOf(root, "reindeer"))
        for (int i = 0; i < std::min(reindeer->getChildCount(), kReindeer); ++i) {
            Engine::iXML* node = nullptr;
            if (!reindeer->getChildAt(i, node) || !node)
                continue;
            auto animation = std::make_unique<gfxAnimation2>(node);
            animation->setPosition(*animation->getPosition() + start);
            animation->setPlaying(true);
            m_reindeer[size_t(i)] = std::move(animation);
        }
}

void cSantaClausEffect::update(float dt)
{
    if (!m_valid)
        return;
    moveSleigh(dt);
    if (m_sleigh)
        m_sleigh->update(dt);
    for (const auto& reindeer : m_reindeer)
        if (reindeer)
            reindeer->update(dt);
    // Comes after moveSleigh, so a gift dropped there starts its arc in the same update; the loop
    // below then picks up gifts whose flight has just ended.
    flyPrizes(dt);
    for (const auto& prize : m_prizes)
        if (prize->m_dropped && !prize->isDone() && prize->hasLanded())
            prize->updateLanded(dt);
    m_widgets->update(dt);
}

void cSantaClausEffect::moveSleigh(float dt)
{
    if (m_delay >= 0.0f) {
        m_delay -= dt;
        hold(m_flyEmitter);
        return;
    }
    if (m_flightLeft <= 0.0f)
        return;
    m_flightLeft -= dt;
    m_dropTimer += dt;
    // At most one gift drops per update. Subtracting the period instead of clearing the timer
    // keeps the surplus: with a period of 2 s, 2.1 s becomes 0.1 s and the drops do not drift.
    if (m_dropTimer > m_dropPeriod) {
        if (m_flightLeft > 0.0f)
            dropNextPrize();
        m_dropTimer -= m_dropPeriod;
    }
    const Vector2 before = m_sleighPos;
    // m_flightLeft is already reduced, so adding dt back gives the time left before this step.
    // With 2 s left and dt 0.5 the sleigh covers 1/4 of the way, then 1/3 of the remaining 3/4,
    // which is an even speed. The last step sets m_hidePos outright, so it cannot overshoot.
    if (m_flightLeft > 0.0f)
        m_sleighPos = m_sleighPos + (m_hidePos - m_sleighPos) * (dt / (m_flightLeft + dt));
    else
        m_sleighPos = m_hidePos;
    moveAll(m_sleighPos - before);
    runAt(m_flyEmitter, m_sleighPos);
}

void cSantaClausEffect::moveAll(const Vector2& by)
{
    // Dropped gifts are left out because they follow their own arc.
    for (const auto& prize : m_prizes)
        if (!prize->m_dropped) {
            const Vector2 at = prize->getPosition() + by;
            prize->setPosition(&at);
        }
    if (m_sleigh)
        m_sleigh->setPosition(*m_sleigh->getPosition() + by);
    for (const auto& reindeer : m_reindeer)
        if (reindeer)
            reindeer->setPosition(*reindeer->getPosition() + by);
}

void cSantaClausEffect::dropNextPrize()
{
    for (const auto& prize : m_prizes) {
        if (prize->m_dropped || prize->m_delay < 0.0f)
            continue;
        prize->m_dropped = true;
        prize->setVisible(true);
        // Taken before moveAll shifts the sleigh in this step and fixed from here on: fly computes
        // each point from it, not from the previous position.
        prize->m_dropStart = prize->getPosition();
        m_widgets->add(prize.get());
        play(m_lostGiftSound);
        Engine::log("(II) A sleigh gift dropped toward %.0f, %.0f.", double(prize->m_aim.x), double(prize->m_aim.y));
        return;
    }
}

void cSantaClausEffect::flyPrizes(float dt)
{
    for (const auto& prize : m_prizes)
        if (prize->m_dropped && prize->isVisible() && prize->m_elapsed <= prize->m_flyTime)
            prize->fly(dt);
}

void cSantaClausEffect::draw()
{
    if (!m_valid)
        return;
    if (m_firecracker && m_firecracker->m_state == cEmitter::STATE_RUNNING)
        m_firecracker->draw(-1);
    // Gifts are drawn before the sleigh and reindeer, so a fresh one comes out from behind them.
    for (const auto& prize : m_prizes)
        if (prize->m_dropped && !prize->isDone())
            prize->draw();
    if (m_sleigh)
        m_sleigh->draw();
    for (const auto& reindeer : m_reindeer)
        if (reindeer)
            reindeer->draw();
    if (m_flyEmitter && m_flyEmitter->m_state == cEmitter::STATE_RUNNING)
        m_flyEmitter->draw(-1);
}

bool cSantaClausEffect::isFinished() const
{
    if (!m_valid)
        return true;
    if (m_delay >= 0.0f || m_flightLeft > 0.0f)
        return false;
    // A gift never dropped counts as finished.
    for (const auto& prize : m_prizes)
        if (prize->m_dropped && !prize->isDone())
            return false;
    return true;
}
