/*
 * Runs missions from loading to their result. After prepare, loadStep is called until it answers
 * true, by which time build has made the world, managers and dialogs; startMission and
 * startMissionAt then reset them and begin or resume a wave. Each frame update steps the part that
 * m_state selects, with simulate moving the battle, and draw paints it. A cleared wave leads to
 * the next or to winMission, a lost one to endMission, and both reach showResult through the
 * collection states. Choices in the dialogs return through callbacks that change m_state or leave
 * a number in m_result for the caller of update.
 */
#include "cGame.h"

#include "cEntryPointMarkers.h"
#include "cHeroSlotsLesson.h"
#include "cMissionHost.h"
#include "game/hud/cBonusDialog.h"
#include "game/hud/cCollectHeroTowers.h"
#include "cMissionNotices.h"
#include "game/hud/cGameOver.h"
#include "game/hud/cHeroSlots.h"
#include "game/hud/cInGameMenu.h"
#include "game/hud/cNextAttack.h"
#include "game/hud/cNextMission.h"
#include "game/hud/cPrizeBoxButton.h"
#include "game/hud/cStarsDialog.h"
#include "game/hud/cStatistic.h"
#include "game/hud/cTowersBar.h"
#include "game/hud/cWaveInfoEffect.h"
#include "game/hud/cWaveSplash.h"
#include "game/hud/sMissionResult.h"
#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "game/state/sSavedMission.h"
#include "game/towers/cBulletsManager.h"
#include "game/towers/cFloatedTower.h"
#include "game/towers/cHealthBar.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowerHost.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/towers/cTowersManager.h"
#include "game/tutorials/cHelp.h"
#include "game/tutorials/cTutorial.h"
#include "game/tutorials/cTutorialManager.h"
#include "game/tutorials/cTutorialTowerLesson.h"
#include "game/units/cDissolvingManager.h"
#include "game/units/cEnemyBase.h"
#include "game/units/cEnemyManager.h"
#include "game/world/cPanZoom.h"
#include "game/world/cWorld.h"
#include "savedGame.h"
#include "system/sound/cGameSoundManager.h"

#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/effects/cFloatingText.h"
#include "system/loading/cResourceLoader.h"
#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/widgets/cDialog.h"
#include "system/widgets/cGlowCheckBox.h"
#include "system/widgets/cNotification.h"
#include "system/widgets/cPrizeBoxAdditionalContol.h"
#include "system/widgets/cToolTip.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiCheckBox.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiShared.h"
#include "system/widgets/guiTextUrgent.h"

#include "cInput.h"
#include "cReportSystem.h"
#include "converters.h"
#include "iXML.h"
#include "log.h"

#include "mathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Set near the end of build and cleared first in unload, so getGame and getMissionPanZoom answer
// null while the parts are being made or taken down.
cGame* s_game = nullptr;

// Display widgets of "game/game.xml".
enum eHudId : int {
    HUD_BACK = 1,
    HUD_PAUSE_TITLE = 2,
    HUD_PAUSE = 3,
    HUD_NEXT_WAVE = 4,
    HUD_SPEED_UP = 5,
    HUD_AUTOREPAIR = 7,
    HUD_RESURRECTION = 8,
    HUD_STRIKE = 9,
    HUD_GOD_HAND = 10,
};

// Scan codes of the keys the mission reads.
constexpr int kKeySpace = 57;
constexpr int kKey1 = 2;
constexpr int kKey2 = 3;
constexpr int kKeyPad1 = 79;
constexpr int kKeyPad2 = 80;
constexpr int kKeyF2 = 60;

constexpr float kFixedStep = 1.0f / 60.0f;

// The security strike's circle: it grows from the base point at this speed
// (world units a second) until it has covered this radius.
constexpr float kStrikeMaxRadius = 900.0f;
constexpr float kStrikeSpeed = 600.0f;

// Effects still playing hold a cleared wave or a lost mission back so that
// the last explosion is seen; one that never ends holds it no longer than this.
constexpr float kMaxEffectsWait = 5.0f;
// The announcement that shows the prize boxes found so far.
constexpr int kPrizeBoxAward = 27;

cGameState* state()
{
    // May be null before a mission is started; startMission and what follows from it use the state
    // without a test.
    return cGameState::getInstance();
}

cTutorialManager* tutorials()
{
    cGameState* s = state();
    return s ? s->getTutorialManager() : nullptr;
}

int stateValue(int key, int a, int b, int fallback)
{
    // The two numbers are usually a world number and a mission index from 0. The fallback is what
    // a key never written answers, and callers choose it with care: rateMission passes -1 to tell
    // "never stored" from a stored 0.
    return state()->getInt(formatProfileKey2(key, a, b), fallback);
}

void setStateValue(int key, int a, int b, int value)
{
    state()->setInt(formatProfileKey2(key, a, b), value);
}

// Ends the timed analytics event of the mission in play with its reason.
void endPlayEvent(const char* reason)
{
    if (Engine::cReportSystem* reports = Engine::getReportSystem())
        reports->endTimedEventWithParams(getPlayWorldMissionKey(), "reason", reason, nullptr);
}

// Turns a member function into the plain function taking a void pointer that the dialogs call
// back. The pointer registered beside it must be the cGame itself, because it is cast back without
// a check.
template <void (cGame::*Action)()>
void call(void* game)
{
    (static_cast<cGame*>(game)->*Action)();
}

} // namespace

// The loader receives this list together with kResourceFileCount, so both change together: an
// array with fewer names than the count would end in null pointers.
const char* const cGame::kResourceFiles[kResourceFileCount] = {
    "game/bullets.xml",
    "game/collect_hero_towers.xml",
    "game/confirmation_hero.xml",
    "game/confirmation_sell.xml",
    "game/dissolvings.xml",
    "game/entrypointmarkers.xml",
    "game/game.xml",
    "game/game_over.xml",
    "game/healthbar.xml",
    "game/in_game_menu.xml",
    "game/next_attack.xml",
    "game/next_mission.xml",
    "game/soundmanager.xml",
    "game/statistic.xml",
    "game/towerinfo.xml",
    "game/towers.xml",
    "game/towers_bar.xml",
};

cGame::cGame() = default;

cGame::~cGame()
{
    // Going through unload keeps its order of release and also saves the game state; a game
    // already unloaded has nothing left to do.
    if (m_built)
        unload();
}

cGame* cGame::getGame()
{
    return s_game;
}

cPanZoom* getMissionPanZoom()
{
    return s_game ? s_game->getCamera() : nullptr;
}

const char* getPlayWorldMissionKey()
{
    // One buffer serves every call, so the text must be used before the next call overwrites it.
    // The mission is the index from 0: the first mission of world number 1 gives
    // "play_world_1_mission_0".
    static char buffer[64];
    const cGameState* s = cGameState::getInstance();
    std::snprintf(buffer, sizeof buffer, "play_world_%d_mission_%d", s ? s->getCurrentWorldNumber() : 0,
                  s ? s->m_mission : 0);
    return buffer;
}

void cGame::setWorldSeedSource(std::function<int32_t()> source)
{
    // Works at any time: the source is kept for the world that build will make and is passed on to
    // a world that already exists.
    m_seedSource = std::move(source);
    if (m_world)
        m_world->setSeedSource(m_seedSource);
}

// ---------------------------------------------------------------- lifecycle

void cGame::prepare()
{
    // Raised until loadStep has finished. With the mission already built, the parts and the loader
    // are kept.
    m_loading = true;
    if (m_built)
        return;
    m_loader = std::make_unique<cResourceLoader>();
    m_loader->setResourceFiles(kResourceFiles, kResourceFileCount);
}

bool cGame::loadStep()
{
    // Answers false as long as the loader has more to do. The call that finds it done also builds
    // the whole mission, so that one takes much longer than the others.
    if (m_loader && !m_loader->loadStep())
        return false;
    if (!m_built)
        build();
    m_loading = false;
    return true;
}

void cGame::build()
{
    if (m_built)
        return;
    if (g_towersHierarchy)
        g_towersHierarchy->loadSublevels();
    if (state())
        state()->m_heroCollection = false;
    m_state = STATE_PLAYING;
    m_result = 0;
    m_zoomFactor = 1.0f;
    m_initialZoom = 1.0f;
    m_hud = std::make_unique<guiManager>();
    m_prizeButtons = std::make_unique<guiManager>();
    m_prizeCount = 0;
    // Needs m_hud, and must come before the camera and the host are filled: it reads the two zoom
    // factors the camera is made with and creates m_floating, whose pointer the host takes.
    readLayout();
    if (g_explodingManager)
        g_explodingManager->clear();

    m_host = std::make_unique<cMissionHost>();
    m_towersBar = std::make_unique<cTowersBar>();
    m_towersBar->deleteSavedGame = [] { deleteSavedGame(); };
    m_dissolvings = std::make_unique<cDissolvingManager>();
    // The tower host and the bullets manager need each other: the host starts without a manager,
    // the manager is made with the host, and the host then learns of it. The enemy manager comes
    // later, from startMission.
    m_towerHost = std::make_unique<cTowerHost>(nullptr, nullptr);
    m_bullets = std::make_unique<cBulletsManager>(m_towerHost.get());
    m_towerHost->setBulletsManager(m_bullets.get());
    m_towerHost->repairMoney = [this](int amount) { addRepairMoney(amount); };
    m_towerHost->holidayNumber = [this] { return m_host->getHolidayNumber(); };
    m_hardSign = std::make_unique<cWaveSplash>("game/hard_complexity_sign.xml");
    m_panel = std::make_unique<cStatistic>();
    m_notices = std::make_unique<cMissionNotices>();
    m_victory = std::make_unique<cNextMission>();
    m_victory->setLeftCallback(&call<&cGame::restartMission>, this);
    m_victory->setRightCallback(&call<&cGame::goToNextMission>, this);
    m_victory->setMainMenuCallback(&call<&cGame::goToMainMenu>, this);
    m_victory->setMissionListCallback(&call<&cGame::goToMissionList>, this);
    m_defeat = std::make_unique<cGameOver>();
    m_defeat->setLeftCallback(&call<&cGame::restartMission>, this);
    m_defeat->setRightCallback(&call<&cGame::openShopAtFirstPage>, this);
    m_defeat->setMainMenuCallback(&call<&cGame::goToMainMenu>, this);
    m_defeat->setMissionListCallback(&call<&cGame::goToMissionList>, this);
    m_collectBanners = std::make_unique<cCollectHeroTowers>();
    m_menu = std::make_unique<cInGameMenu>();
    m_menu->setLeftCallback(&call<&cGame::askLeaveToMainMenu>, this);
    m_menu->setRightCallback(&call<&cGame::resume>, this);
    m_menu->setRestartCallback(&call<&cGame::askRestart>, this);
    m_menu->setMissionListCallback(&call<&cGame::askLeaveToMissionList>, this);
    m_menu->setShopCallback(&call<&cGame::openShopAtFirstPage>, this);
    m_menu->setOptionsCallback(&call<&cGame::openOptions>, this);
    m_menu->setHelpCallback(&call<&cGame::openHelp>, this);
    // The camera, the next attack sign, the markers and the towers manager all take the world's
    // plain pointer, so it is made before them and freed after them in unload.
    m_world = std::make_unique<cWorld>();
    if (m_seedSource)
        m_world->setSeedSource(m_seedSource);
    m_world->setHost(m_host.get());
    m_camera = std::make_unique<cPanZoom>(m_world.get(), m_zoomFactor, m_initialZoom);
    m_nextAttack = std::make_unique<cNextAttack>(m_world.get(), m_camera.get());
    m_markers = std::make_unique<cEntryPointMarkers>(m_world.get(), m_camera.get());
    m_towers = std::make_unique<cTowersManager>(m_world.get(), m_camera.get(), this);
    m_towerHost->builtTowers = [this](std::vector<cTowerBase*>& out) { m_towers->getBuiltTowers(out); };
    if (cHeroSlots* slots = m_towersBar->getHeroSlots()) {
        m_heroSlotsLesson = std::make_unique<cHeroSlotsLesson>(*slots);
        setHeroSlots(m_heroSlotsLesson.get());
        slots->swapTower = [this](cTowerBase* dropped, const cHeroTowerProperties& previous) {
            m_towers->placeHeroTowerAt(dropped, previous);
        };
    }

    // The host borrows these parts, which cGame owns. Each of them must exist by now, and one that
    // is replaced later has to be set here again, as startMission does for the enemy manager.
    m_host->world = m_world.get();
    m_host->bullets = m_bullets.get();
    m_host->dissolvings = m_dissolvings.get();
    m_host->floating = m_floating.get();
    m_host->markers = m_markers.get();
    m_host->camera = m_camera.get();
    m_host->notification = [this](int kind) { giveAward(kind); };
    m_host->allPrizeBoxesTaken = [this] {
        if (m_offers)
            m_offers->startChristmasOffer();
    };
    m_host->towerNear = [this](const Vector2& point, float range) { return m_towers->findTowerNear(point, range); };
    // A null tower, or one the towers manager does not own, answers false before anything is read
    // from it, and the target is left as it was.
    m_host->towerDescription = [this](const cTowerBase* tower, sTowerTarget& out) {
        if (!tower || !m_towers->owns(tower))
            return false;
        out.position = tower->getPosition();
        out.radius = tower->getRadius();
        out.healthPercent = tower->getHealthPercent();
        return true;
    };
    m_host->enemyRemoved = [this](const cEnemyBase* unit) { m_towers->onEnemyRemoved(unit); };
    // The unit reports a world point, while the prize button lives on the screen and stays there
    // when the map moves; the point is therefore converted once, at the moment of the drop.
    m_host->prizeBoxTaken = [this](const Vector2& point) { addPrizeButton(m_camera->worldToScreen(point)); };
    m_host->healthBar = [this](const cEnemyBase& unit) {
        if (cHealthBar* bars = m_towers->getHealthBar())
            bars->drawEnemy(unit);
    };

    m_amenities = m_halloweenParts.amenities ? m_halloweenParts.amenities() : nullptr;
    m_nasties = m_halloweenParts.nasties ? m_halloweenParts.nasties() : nullptr;

    // Both are set before the mission starts, as startMissionAt refuses to run while m_built is
    // false.
    m_built = true;
    s_game = this;
    if (state())
        startMission(state()->m_world, state()->m_mission);
    if (state() && state()->isSurvivalMode()) {
        if (Engine::cReportSystem* reports = Engine::getReportSystem())
            reports->startTimedEventNoParams("tournament_length");
    } else if (cTutorialManager* lessons = tutorials()) {
        lessons->start(cTutorial::TOWER_DEPLOYMENT);
        lessons->start(cTutorial::UNPAUSE_GAME);
        lessons->start(cTutorial::SPEEDUP_GAME);
    }
    cApp::playMusic(nullptr);
}

void cGame::readLayout()
{
    // The document is acquired only for this method and given back on both ways out. Even without
    // it m_floating is created, so the host has floating text either way.
    Engine::iXML* layout = acquireLayout("game/game.xml");
    if (!layout) {
        Engine::log("(EE) cGame: \"game/game.xml\" is missing; the mission shows "
                    "no display.");
        releaseLayout(&layout);
        m_floating = std::make_unique<cFloatingText>();
        return;
    }
    m_hud->add(new guiButton(HUD_BACK, layout, "btnback"));
    auto* title = new guiTextUrgent(HUD_PAUSE_TITLE, layout, "btnpausetitle");
    m_hud->add(title);
    m_hud->setVisible(HUD_PAUSE_TITLE, false);
    m_hud->add(new cGlowCheckBox(HUD_PAUSE, layout, "btnpause"));
    m_hud->add(new cGlowCheckBox(HUD_SPEED_UP, layout, "btnspeedup"));
    Engine::iXML* child = nullptr;
    if (layout->getChild("zoom", child) && child) {
        Engine::stringToFloat(m_zoomFactor, child->getAttribute("zoom_in_factor"));
        Engine::stringToFloat(m_initialZoom, child->getAttribute("zoom_initial"));
        // A refused factor becomes 1, the same value build set before reading, so a bad file
        // behaves like one without a "zoom" node. Zero is refused because the visible part of the
        // map is found by dividing by the zoom.
        if (!std::isfinite(m_zoomFactor) || m_zoomFactor <= 0.0f)
            m_zoomFactor = 1.0f;
        if (!std::isfinite(m_initialZoom) || m_initialZoom <= 0.0f)
            m_initialZoom = 1.0f;
    }
    if (layout->getChild("strike", child) && child) {
        // The two values start at the defaults and reach the members only as a pair: one bad value
        // refuses the other too.
        float radius = kStrikeMaxRadius, speed = kStrikeSpeed;
        Engine::stringToFloat(radius, child->getAttribute("max_radius"));
        Engine::stringToFloat(speed, child->getAttribute("speed"));
        // A circle that does not grow, or has nowhere to grow to, would never
        // end and would keep taking every unit that comes near the base.
        if (!(radius > 0.0f) || !(speed > 0.0f) || !std::isfinite(radius) || !std::isfinite(speed)) {
            Engine::log("(EE) \"game/game.xml\": strike max_radius and speed must be above 0; the defaults are used.");
        } else {
            m_strikeMaxRadius = radius;
            m_strikeSpeed = speed;
        }
    }
    if (layout->getChild("overlay", child) && child)
        m_overlay = std::make_unique<gfxSprite>(layout, "overlay");
    if (layout->getChild("floating", child) && child)
        m_floating = std::make_unique<cFloatingText>(child);
    else
        m_floating = std::make_unique<cFloatingText>();
    releaseLayout(&layout);
}

void cGame::unload()
{
    if (!m_built)
        return;
    s_game = nullptr;
    // Cleared at the start, so a second call returns at once, and a call to update or draw during
    // the release does nothing.
    m_built = false;
    m_editor.reset();
    // Boxes still on the screen are credited now, which needs the buttons, the game state and the
    // notification; the manager goes only afterwards.
    resetPrizeButtons();
    m_prizeButtons.reset();
    m_evilView.reset();
    m_evilFlag = false;
    // Before the towers: an effect over towers leaves the manager as it goes.
    m_nasties.reset();
    m_amenities.reset();
    // Units and bullets are removed while the host, the world and the other managers still exist.
    // The two managers themselves are freed further down.
    if (m_enemies)
        m_enemies->clear();
    if (m_bullets)
        m_bullets->clear();
    m_weather.reset();
    m_santa.reset();
    m_bonusOffer.reset();
    m_newYearView.reset();
    m_floating.reset();
    m_dissolvings.reset();
    m_confirmation.reset();
    m_allMissionsDialog.reset();
    m_help.reset();
    m_towers.reset();
    // The shared pointer is cleared before the lesson it points to is freed, and the lesson goes
    // before the bar whose slots it was made with.
    setHeroSlots(nullptr);
    m_heroSlotsLesson.reset();
    m_towersBar.reset();
    m_collectBanners.reset();
    m_waveBanner.reset();
    m_hardSign.reset();
    m_panel.reset();
    m_notices.reset();
    m_victory.reset();
    m_defeat.reset();
    m_menu.reset();
    // From here the borrowers go before what they borrow: the sign and the markers before the
    // camera, the camera before the world, the bullets manager before the tower host it was made
    // with.
    m_nextAttack.reset();
    m_markers.reset();
    m_camera.reset();
    m_enemies.reset();
    m_bullets.reset();
    m_towerHost.reset();
    m_world.reset();
    m_host.reset();
    m_overlay.reset();
    m_hud.reset();
    if (m_loader) {
        m_loader->unloadResources();
        m_loader.reset();
    }
    if (state())
        state()->save();
}

// ----------------------------------------------------------- pause, speed-up

bool cGame::isPaused() const
{
    return state() && state()->isPaused();
}

bool cGame::isSpeedUp() const
{
    return state() && state()->m_speedUp;
}

void cGame::setPaused(bool on)
{
    // The check box leads when the display has one: it is set first and applyPauseButton copies it
    // to the game state. Without a display the state is written directly. Pausing also drops the
    // speed-up; lifting the pause leaves it as it is.
    if (auto* box = m_hud ? dynamic_cast<guiCheckBox*>(m_hud->findById(HUD_PAUSE)) : nullptr)
        box->setState(on);
    else if (state())
        state()->setPaused(on);
    if (applyPauseButton())
        setSpeedUp(false);
}

bool cGame::applyPauseButton()
{
    auto* box = m_hud ? dynamic_cast<guiCheckBox*>(m_hud->findById(HUD_PAUSE)) : nullptr;
    // A click has already flipped the box, so the state follows it. Without a box the state
    // confirms itself. The answer tells the caller whether the mission is now paused, which is
    // when the speed-up must go.
    const bool paused = box ? box->getState() : isPaused();
    if (paused != isPaused())
        Engine::log("(II) Mission %s.", paused ? "paused" : "unpaused");
    if (state())
        state()->setPaused(paused);
    if (m_hud) {
        m_hud->setVisible(HUD_PAUSE_TITLE, paused);
        if (guiObject* title = m_hud->findById(HUD_PAUSE_TITLE))
            title->reset();
    }
    if (paused && m_enemies)
        m_enemies->silenceUnits();
    return paused;
}

void cGame::setSpeedUp(bool on)
{
    auto* box = m_hud ? dynamic_cast<guiCheckBox*>(m_hud->findById(HUD_SPEED_UP)) : nullptr;
    // Switching on works only if the box is ticked already. A click that ticks it turns the
    // speed-up on and a click that clears it turns it off, although handleHud passes true both
    // times. Code acting on its own must tick the box first, as updateKeys and updateStrike do.
    const bool speedUp = on && (!box || box->getState());
    if (box)
        box->setState(speedUp);
    if (speedUp != isSpeedUp())
        Engine::log("(II) Mission speed-up %s.", speedUp ? "on" : "off");
    if (state())
        state()->m_speedUp = speedUp;
}

void cGame::onPause(bool paused)
{
    // Only the loss of the application's focus or the like acts here; coming back does not lift
    // the pause, which is left to the player. During a hero collection the battle is over, so only
    // the drag is dropped.
    if (!paused || !m_built)
        return;
    m_towers->cancelDrag();
    if (state() && state()->m_heroCollection)
        return;
    setPaused(true);
    setSpeedUp(false);
}

// ---------------------------------------------------------------- missions

bool cGame::startMission(int worldIndex, int mission)
{
    if (!m_world || !m_world->selectWorld(worldIndex, false))
        return false;
    state()->m_world = worldIndex;
    // The weather belongs to the chosen world, so it is renewed here and not for each mission.
    // m_weather owns the emitter, which update moves at plain frame time even while the battle is
    // sped up.
    m_weather.reset();
    if (g_explodingManager) {
        const std::string weather = m_world->getWeatherName(worldIndex);
        if (!weather.empty())
            m_weather.reset(g_explodingManager->spawnExternal(weather.c_str(), nullptr, false));
    }
    if (m_bullets)
        m_bullets->clear();
    // Both hosts let go of the old enemy manager before the assignment below frees it, and receive
    // the new one right after, so neither holds a dead pointer in between.
    m_host->setEnemyManager(nullptr);
    m_towerHost->setEnemyManager(nullptr);
    m_enemies = std::make_unique<cEnemyManager>(static_cast<iEnemyHost*>(m_host.get()));
    m_host->setEnemyManager(m_enemies.get());
    m_towerHost->setEnemyManager(m_enemies.get());
    return startMissionAt(mission);
}

void cGame::clearMission()
{
    if (m_camera)
        m_camera->reset();
    if (m_dissolvings)
        m_dissolvings->clear();
    if (m_towers)
        m_towers->clear();
    if (m_enemies)
        m_enemies->clear();
    if (m_bullets)
        m_bullets->clear();
    if (m_markers)
        m_markers->reset();
    // A strike still growing ends here; otherwise updateStrike would go on taking the units of the
    // mission that follows.
    m_strikeActive = false;
    m_strikeRadius = 0.0f;
}

bool cGame::startMissionAt(int mission)
{
    if (!m_built)
        return false;
    if (g_explodingManager)
        g_explodingManager->clear();
    // A mission that cannot be loaded is refused before the mission number and the counters below
    // are touched.
    if (!m_world->loadMission(mission))
        return false;
    Engine::cReportSystem* reports = Engine::getReportSystem();
    // The key is made from the mission number in the game state, so the running event has to end
    // before m_mission changes, and the new one starts after it.
    if (reports)
        reports->endTimedEvent(getPlayWorldMissionKey());
    state()->m_mission = mission;
    if (reports)
        reports->startTimedEventNoParams(getPlayWorldMissionKey());
    clearMission();
    resetPrizeButtons();
    // Each world counts its own prize boxes: eight of one world bring the sleigh.
    state()->m_prizeBoxMask = state()->m_prizeBoxMaskLoaded = state()->m_prizeBoxMaskLast =
        state()->getInt(formatProfileKey(KEY_PRIZE_BOX_STATE, m_world->getWorldNumberValue()), 0);
    m_santa.reset();
    m_sleighCame = false;
    m_newYearView.reset();
    m_newYearDone = false;
    m_bonusOffer.reset();
    m_bonusOfferAsked = false;
    if (m_offers && (m_newYearView = m_offers->createNewYearView()))
        m_newYearView->setCloseHandler(&call<&cGame::onNewYearViewClosed>, this);
    state()->m_unitsDestroyed = 0;
    state()->m_moneySpent = 0;
    // Supplies used in one mission last that mission only.
    m_autorepairLeft = -1.0f;
    m_godHandLeft = -1.0f;
    m_towers->setAutorepair(false);
    m_effectsWait = 0.0f;
    if (m_menu)
        m_menu->setInfo(m_world->getTitle(), mission);
    if (m_panel)
        m_panel->refresh();
    if (m_notices)
        m_notices->onMissionStarted();
    m_lastRating = 0;
    m_endType = 0;
    m_world->setGameOverTint(false);
    setSpeedUp(false);
    // Every mission begins paused. simulate then moves only the towers bar and the towers, so
    // building is possible while no unit or bullet moves.
    setPaused(true);
    m_towersBar->readHeroTowers();
    // A new run: its stars are paid anew and the tracker starts from 0.
    m_survivalStarsCredited = 0;
    if (m_survivalOffer)
        m_survivalOffer->close();
    if (m_panel) {
        // One tracker is made for the first survival run and reused by later ones. Outside
        // survival mode, or when nothing can make one, the panel's tracker is removed, and a
        // tracker that stays starts from zero.
        const bool survival = state()->isSurvivalMode() && m_survivalParts.tracker;
        if (survival && !m_panel->getTracker())
            m_panel->setTracker(m_survivalParts.tracker());
        else if (!survival)
            m_panel->setTracker(nullptr);
        if (iTrackingPanel* tracker = m_panel->getTracker())
            tracker->reset();
    }
    Engine::log("(II) Mission %d of world %d started.", mission + 1, m_world->getWorldNumberValue());
    // With no usable saved mission, or one whose wave cannot be started, the mission begins at its
    // first wave.
    if (!resumeSavedMission())
        startWave(0);
    if (m_editorFactory) {
        // The editor is tied to one mission and made anew each time. Whether it was active is read
        // before the old one is freed, so restarting does not open or close it.
        if (m_editor)
            m_editorActiveAtStart = m_editor->isActive();
        m_editor.reset();
        m_editor = m_editorFactory(m_camera.get(), m_world->getWorldIndex(), mission);
        if (m_editor)
            m_editor->setActive(m_editorActiveAtStart);
    }
    return true;
}

void cGame::setEditorFactory(tMissionEditorFactory factory)
{
    // Takes effect at the next mission start, where the new editor begins active. An empty factory
    // removes the present editor at once.
    m_editorFactory = std::move(factory);
    m_editorActiveAtStart = true;
    if (!m_editorFactory)
        m_editor.reset();
}

bool cGame::startWave(int wave)
{
    m_state = STATE_PLAYING;
    cGameState* s = state();
    // Waves count from 0 here and from 1 on the screen. With ten waves, index 10 answers false,
    // which update takes as the mission being won; a survival run has no last wave and goes on.
    if (wave >= m_world->getWaveCount() && !s->isSurvivalMode())
        return false;
    if (s->isSurvivalMode() && wave >= 1)
        if (Engine::cReportSystem* reports = Engine::getReportSystem()) {
            // Reports the wave just finished, so it must come before m_waveRepairMoney is cleared
            // below. Starting index 3 reports "3", the third wave, with the repair money earned in
            // it.
            const std::string number = std::to_string(wave), money = std::to_string(m_waveRepairMoney);
            reports->logEventWithParams("tournament_repair_money", "wave", number.c_str(), "money", money.c_str(),
                                        nullptr);
        }
    m_evilFlag = false;
    if (s->isHalloweenMission() && m_halloweenParts.evilView) {
        // A new view is made for each wave and may refuse to show. Only its answer sets
        // m_evilFlag, which decides whether the view is updated and may hold the input.
        m_evilView = m_halloweenParts.evilView();
        m_evilFlag = m_evilView && m_evilView->tryShow(wave);
    }
    if (m_nasties)
        m_nasties->stopAll();
    if (m_amenities)
        m_amenities->stopAll();
    m_waveRepairMoney = 0;
    m_world->startWave(wave);
    s->m_wave = wave;
    const int count = m_world->getWaveCount();
    if (m_panel)
        m_panel->onWaveStarted(wave + 1, count);
    if (m_notices)
        m_notices->onWaveStarted(wave + 1, s->isSurvivalMode());
    if (m_nextAttack)
        m_nextAttack->setWave(wave + 1, count);
    // update frees the banner once it has finished, so it is often absent here; one still running
    // is simply shown again with the new number.
    if (!m_waveBanner)
        m_waveBanner = std::make_unique<cWaveInfoEffect>();
    m_waveBanner->show(wave + 1);
    Engine::log("(II) Wave %d of %d started.", wave + 1, count);
    // The first wave is not saved. A resumed wave is not saved here either, because its towers are
    // not back yet: resumeSavedMission writes the file once everything is restored.
    if (!s->m_resumingSavedGame && wave != 0)
        saveMission();
    // The mark covers just this one start, so the waves that follow are saved as usual.
    s->m_resumingSavedGame = false;
    return true;
}

bool cGame::hasRunningEffects() const
{
    return g_explodingManager && g_explodingManager->getManagedCount() > 0;
}

bool cGame::effectsHold(float dt)
{
    // The wait restarts as soon as no effect plays, so each hold has its full time. With an effect
    // that never ends the answer turns false after five seconds of battle time and stays so.
    if (!hasRunningEffects()) {
        m_effectsWait = 0.0f;
        return false;
    }
    m_effectsWait += dt;
    return m_effectsWait < kMaxEffectsWait;
}

void cGame::simulate(float dt)
{
    cGameState* s = state();
    // At normal speed a frame of 0.04 s is walked as two steps of 1/60 and a rest of about 0.007.
    // Sped up twice, a frame of 0.016 s arrives as 0.032 and is walked in two steps of 0.016. The
    // floor of 1 keeps a factor of 0 from dividing by zero.
    const float step = s->m_speedUp ? dt / float(std::max(1, s->m_speedFactor)) : kFixedStep;
    while (dt > 0.0f) {
        const float t = std::min(dt, step);
        dt -= t;
        // The loss is checked before anything moves. While effects still hold it back, each step
        // ends at the "continue" below, so units and bullets stand still until the explosion has
        // been seen.
        if (s->m_lives <= 0) {
            m_towers->removeTowersAt(m_world->getTowerPlaces());
            if (s->isSurvivalMode() && m_survivalParts.offer && !effectsHold(t)) {
                openSurvivalOffer();
                return;
            }
            if (!effectsHold(t)) {
                if (g_gameSoundManager)
                    g_gameSoundManager->play(s->isSurvivalMode() ? "mission_completed" : "game_over");
                // Deleted first, so that starting this mission again cannot resume the lost
                // battle.
                deleteSavedGame();
                endMission(kEndLost);
                return;
            }
            continue;
        }
        bool hero = false;
        // A kind of 0 or more means a tower was just picked from the bar, and its drag begins in
        // the same step. This comes before the pause test, so towers can be bought and placed
        // while paused.
        const int kind = m_towersBar->update(t, &hero);
        if (kind >= 0)
            m_towers->startDrag(kind, hero ? cFloatedTower::DRAG_HERO : cFloatedTower::DRAG_TOWER);
        m_towers->update(t);
        if (s->isPaused())
            continue;
        m_dissolvings->update(t);
        m_enemies->update(t);
        m_bullets->update(t);
        // A unit that takes the last life may also be the wave's last: the
        // loss is seen at the next step, never a cleared wave.
        if (m_world->update(t) && m_enemies->getEnemyCount() == 0 && s->m_lives > 0 && noPrizePending() &&
            !effectsHold(t)) {
            // The rest of the frame's time is dropped; update starts the next wave, or ends the
            // mission, on the following frame. Prize boxes still to be collected keep the wave
            // from counting as cleared.
            m_state = STATE_WAVE_CLEARED;
            return;
        }
    }
}

void cGame::endMission(int type)
{
    // Every type other than kEndWon counts as a loss. A win opens the bar's collection mode and
    // keeps the towers for it; a loss only waits for its banners before the result.
    const bool lost = type != kEndWon;
    m_state = lost ? STATE_COLLECTION_LOST : STATE_COLLECTION_WON;
    m_endType = type;
    setSpeedUp(false);
    m_bullets->clear();
    m_enemies->clear();
    m_towers->cancelDrag();
    if (!lost) {
        m_towersBar->setCollectionMode(true);
        m_towers->followHeroPaths();
        Engine::log("(II) Mission won: its towers may be kept in the hero slots.");
    }
    m_collectionOpen = false;
    if (m_markers)
        m_markers->reset();
    if (m_collectBanners) {
        m_collectBanners->start(lost);
        m_collectBanners->m_endType = type;
    }
    m_world->setGameOverTint(lost);
    // The panel is not updated once the mission is over: a count still
    // running would stay cut short above the result.
    if (m_panel)
        m_panel->refresh();
}

void cGame::updateCollection(float dt)
{
    // Taken before the banners move, so on a win the slots open one frame after the banners have
    // finished. Until then the bar and the towers still run, but the lesson on managing towers
    // does not start.
    const bool bannersIdle = !m_collectBanners || m_collectBanners->getState() == cCollectHeroTowers::STATE_IDLE;
    if (m_collectBanners)
        m_collectBanners->update(dt);
    if (m_state == STATE_COLLECTION_LOST) {
        // A loss offers no towers to keep, so the defeat dialog follows the last banner directly.
        if (!m_collectBanners || m_collectBanners->getState() == cCollectHeroTowers::STATE_IDLE)
            showResult();
        return;
    }
    if (bannersIdle && !m_collectionOpen) {
        m_collectionOpen = true;
        Engine::log("(II) Hero slots open: drag towers in, then press done.");
    }
    if (bannersIdle)
        if (cTutorialManager* lessons = tutorials())
            lessons->start(cTutorial::TOWERS_MANAGEMENT);
    bool hero = false;
    // In this mode the bar answers with a tower taken out of a hero slot. A drag already under way
    // is kept, and the new one is not started.
    const int kind = m_towersBar->update(dt, &hero);
    if (kind >= 0 && !m_towers->isDragging())
        m_towers->startDrag(kind, cFloatedTower::DRAG_HERO_SLOT);
    // The slot purchase dialog lies over the map: a press on it is not a
    // press on the tower beneath.
    const cHeroSlots* slots = m_towersBar->getHeroSlots();
    if (!slots || slots->isDialogClosed())
        m_towers->update(dt);
    if (m_towersBar->isCollectionMode())
        return;
    // The done button: towers still on the map are left behind, which the
    // player confirms.
    Engine::log("(II) Hero slots done: %d tower(s) left on the map.", int(m_towers->getBuiltTowers().size()));
    // With no tower left behind there is nothing to confirm. Otherwise the dialog's left answer
    // shows the result and the right one reopens the collection.
    if (m_towers->getBuiltTowers().empty()) {
        cApp::backupProfile(false);
        showResult();
    } else {
        openConfirmation("game/confirmation_hero.xml", &call<&cGame::showResult>, &call<&cGame::resumeCollection>);
    }
}

void cGame::showResult()
{
    m_state = m_endType == kEndWon ? STATE_VICTORY : STATE_DEFEAT;
    if (m_collectBanners)
        m_collectBanners->stop();
    if (m_towersBar->isCollectionMode()) {
        // Confirmed while the bar still collects (the confirmation's left
        // button): the collection ends as the done button ends it.
        deleteSavedGame();
        m_towersBar->setCollectionMode(false);
    }
    if (m_endType == kEndWon) {
        // The towers kept in the slots are read and saved before the dialog opens, so a player who
        // leaves the game from there has them.
        m_towersBar->readHeroTowers();
        state()->save();
        m_victory->show(true);
        Engine::log("(II) Mission won: the victory dialog is shown.");
    } else {
        m_defeat->show(true);
        Engine::log("(II) Mission lost: the defeat dialog is shown.");
    }
    endPlayEvent(m_endType == kEndWon ? "win" : "game_over");
    if (cTutorialManager* lessons = tutorials())
        lessons->stop(cTutorial::TOWERS_MANAGEMENT);
    cApp::backupProfile(false);
}

void cGame::rateMission(int& rating, int& starsGained)
{
    cGameState* s = state();
    const int world = m_world->getWorldNumberValue();
    const int mission = s->m_mission;
    // The stored number of starting lives is preferred and the world's own is the fallback. Of 20
    // lives, all 20 give rating 4, 10 give 3 and 8 give 2. A starting number of 0 makes the ratio
    // 0, hence rating 2.
    const int livesStart = s->getInt(getProfileKey(KEY_MISSION_LIVES_START), m_world->getStartLives());
    const float ratio = livesStart > 0 ? float(s->m_lives) / float(livesStart) : 0.0f;
    if (ratio >= 1.0f) {
        giveAward(0);
        rating = 4;
    } else {
        rating = ratio >= 0.45f ? 3 : 2;
    }
    // A stored value is the best rating so far, or 1 for a mission opened but not yet won. Only a
    // better rating is written.
    const int old = stateValue(KEY_MISSION_STATE, world, mission, -1);
    if (old < rating)
        setStateValue(KEY_MISSION_STATE, world, mission, rating);
    // The old value was read before the write above, so a mission is counted as finished at its
    // first win only; winning it again with a better rating adds nothing.
    if ((old == 1 || old == -1) && rating > 1)
        s->addInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 1);

    starsGained = 0;
    const auto& rewards = m_world->getStarRewards();
    if (rewards.size() > 0) {
        // The list runs from the best rating down: rating 4 takes entry 0, rating 2 takes entry 2.
        // Only the difference is gained: with 1 star stored and an award of 3, the player gets 2.
        const int award = rewards.get(4 - rating);
        const int stored = stateValue(KEY_MISSION_STARS, world, mission, 0);
        if (stored < award) {
            setStateValue(KEY_MISSION_STARS, world, mission, award);
            starsGained = award - stored;
            s->addInt(formatProfileKey(KEY_WORLD_STARS, world), starsGained);
        }
    }

    // The best score of each mission is kept, and the world's score grows by the improvement
    // alone: 500 stored and 620 now add 120. A worse run changes neither.
    const int total = s->getMoney() + s->m_moneySpent + m_towers->getTowersBuilt() + s->m_unitsDestroyed;
    const int storedScore = stateValue(KEY_MISSION_SCORE, world, mission, 0);
    if (total > storedScore) {
        s->setWorldScore(world, s->getWorldScore(world) + (total - storedScore));
        setStateValue(KEY_MISSION_SCORE, world, mission, total);
    }
}

void cGame::openMissionsAfterWin()
{
    cGameState* s = state();
    const int world = m_world->getWorldNumberValue();
    const int mission = s->m_mission;
    const int next = m_world->getNextWorldNumber();
    // The last mission opens the first mission of the next world, any other the one after it; -1
    // means that no world follows. The stored count of worlds never goes down: next world 2 raises
    // it to at least 3.
    if (mission + 1 == m_world->getMissionCount()) {
        if (next != -1) {
            const char* key = getProfileKey(KEY_UNLOCKED_WORLDS);
            s->setInt(key, std::max(s->getInt(key, 0), next + 1));
            // Only 0 becomes 1, so a mission already opened or rated keeps its value.
            if (stateValue(KEY_MISSION_STATE, next, 0, 0) == 0)
                setStateValue(KEY_MISSION_STATE, next, 0, 1);
        }
    } else if (stateValue(KEY_MISSION_STATE, world, mission + 1, 0) == 0) {
        setStateValue(KEY_MISSION_STATE, world, mission + 1, 1);
    }
}

void cGame::awardWorldAchievements()
{
    cGameState* s = state();
    const int world = m_world->getWorldNumberValue();
    const int holiday = int(cWorld::getHolidayNumber(m_world->getWorldIndex()));
    // Holiday 0 is an ordinary world: number 2 gives award 3 here and 6 for all gold below.
    // Holiday 1 gives 16 and 17, holiday 2 gives 18 and 19, and the cap keeps later ones at 19.
    if (s->m_mission + 1 == m_world->getMissionCount())
        giveAward(holiday ? std::min(2 * holiday + 14, 19) : world + 1);
    // Reads the stored ratings, so rateMission must have written this win's rating first. The loop
    // stops at the first mission below 4, and a world without missions is not all gold.
    bool allGold = m_world->getMissionCount() > 0;
    for (int m = 0; m < m_world->getMissionCount() && allGold; ++m)
        allGold = stateValue(KEY_MISSION_STATE, world, m, 0) == 4;
    if (allGold)
        giveAward(holiday ? std::min(2 * holiday + 15, 19) : world + 4);
    if (s->isHalloweenMission() && stateValue(KEY_MISSION_STATE, world, 1, 0) == 4)
        giveAward(30);
}

void cGame::winMission(float)
{
    if (g_gameSoundManager)
        g_gameSoundManager->play("mission_completed");
    int rating = 2, gained = 0;
    // First of all, because the record below reads the mission score and world score that it
    // stores, and the world's awards read its rating. The dialog thus shows the best score stored,
    // which may come from an earlier run.
    rateMission(rating, gained);
    m_lastRating = rating;
    sMissionResult record;
    record.unitsDestroyed = state()->m_unitsDestroyed;
    record.towersBuilt = m_towers->getTowersBuilt();
    record.moneySpent = state()->m_moneySpent;
    record.moneyLeft = state()->getMoney();
    const int worldNumber = m_world->getWorldNumberValue();
    record.missionScore = stateValue(KEY_MISSION_SCORE, worldNumber, state()->m_mission, 0);
    record.worldScore = state()->getWorldScore(worldNumber);
    record.starsGained = gained;
    record.missionNumber = state()->m_mission + 1;
    record.worldTitle = m_world->getTitle();
    // Handed over now, though the dialog appears only after the hero collection, when showResult
    // shows it.
    m_victory->setResult(rating, record);
    m_notices->onMissionWon(rating);
    // rateMission has added the gained stars to the world's count; the player's own balance is
    // raised here.
    state()->setStars(state()->getStars() + gained);
    openMissionsAfterWin();
    awardWorldAchievements();
    endMission(kEndWon);
    // The backup is switched off for this one save and then put back as it was found. showResult
    // asks for it once the collection is over and the hero slots are settled.
    const bool backup = cApp::s_backupEnabled;
    cApp::s_backupEnabled = false;
    state()->save();
    cApp::s_backupEnabled = backup;
}

int cGame::getScore() const
{
    const cGameState* s = state();
    const int built = m_towers ? m_towers->getTowersBuilt() : 0;
    return built + s->m_moneySpent + s->m_unitsDestroyed + s->getMoney() - (m_world ? m_world->getStartMoney() : 0);
}

void cGame::goToNextMission()
{
    cGameState* s = state();
    const int total = m_world->getTotalMissionCount();
    const char* shownKey = getProfileKey(KEY_ALL_MISSIONS_DIALOG_SHOWN);
    // The number of missions is stored as the mark, not a plain yes, so the dialog comes back if
    // the total ever grows and the player finishes those too. update leaves for the mission list
    // once it is closed.
    if (s->getInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 0) == total && s->getInt(shownKey, -1) != total) {
        s->setInt(shownKey, total);
        s->save();
        m_allMissionsDialog = std::make_unique<cDialog>("game/all_missions_completed.xml");
        m_allMissionsDialog->show(true);
        return;
    }
    const int mission = s->m_mission;
    // The next mission of this world is started right here, with the shop opening over it at its
    // first page.
    if (mission + 1 < m_world->getMissionCount() && startMissionAt(mission + 1)) {
        s->setInt(getProfileKey(KEY_SHOP_LAST_OPENED_PAGE), 0);
        m_result = 2;
        return;
    }
    const int next = m_world->getNextWorldNumber();
    const int index = next == -1 ? -1 : cWorld::findWorldIndex(next);
    // There must be a next world, known by index, within the state's world count and not marked as
    // coming soon. If any of this fails, or the world does not start, the player goes to the
    // mission list.
    if (next != -1 && index != -1 && index < s->getWorldCount() && !s->isWorldComingSoon(index)) {
        const char* key = getProfileKey(KEY_UNLOCKED_WORLDS);
        s->setInt(key, std::max(s->getInt(key, 0), next + 1));
        // As after a win, a first mission never opened becomes open and an existing rating is left
        // alone.
        if (stateValue(KEY_MISSION_STATE, next, 0, 0) == 0)
            setStateValue(KEY_MISSION_STATE, next, 0, 1);
        if (startMission(index, 0))
            return;
    }
    m_result = 3;
    cApp::playMusic(nullptr);
}

void cGame::restartMission()
{
    // Must come before startMissionAt, which would otherwise find the saved game and resume it
    // instead of starting over.
    deleteSavedGame();
    m_towersBar->writeHeroTowers(true);
    Engine::cReportSystem* reports = Engine::getReportSystem();
    if (reports)
        reports->logEvent("tap_restart_on_endgame");
    if (state()->isSurvivalMode()) {
        if (reports) {
            const std::string wave = std::to_string(m_world->getCurrentWave());
            reports->logEventWithParams("tournament_restart", "wave", wave.c_str(), nullptr);
        }
        // A survival run scales its level as it goes or has it changed by play, so a restart reads
        // the level again.
        m_world->reloadLevel();
    } else if (m_editor && m_editor->hasSaved()) {
        // The editor wrote the level: play what it wrote.
        m_world->reloadLevel();
    }
    startMissionAt(state()->m_mission);
}

int cGame::getSurvivalScore() const
{
    const cGameState* s = state();
    const int built = m_towers ? m_towers->getTowersBuilt() : 0;
    return std::max(0, s->getMoney()) + s->m_moneySpent + built + s->m_unitsDestroyed;
}

void cGame::openSurvivalOffer()
{
    cGameState* s = state();
    setSpeedUp(false);
    m_bullets->clear();
    m_enemies->clear();
    m_towers->cancelDrag();
    m_world->setGameOverTint(true);
    deleteSavedGame();
    if (g_gameSoundManager)
        g_gameSoundManager->play("mission_completed");
    // The wave in progress is the one lost; the stars of a run are paid
    // once, so a resumed run that ends again pays only the waves added.
    const int stars = survivalStars(s->m_wave);
    // Suppose the run ended once with 5 stars paid and, after a resume, reaches 8: only 3 are
    // added. Saved at once, since the payment must not be lost if the player leaves.
    if (stars > m_survivalStarsCredited) {
        s->setStars(s->getStars() + stars - m_survivalStarsCredited);
        m_survivalStarsCredited = stars;
        s->save();
    }
    if (!m_survivalOffer)
        m_survivalOffer = m_survivalParts.offer();
    m_state = STATE_SURVIVAL_OVER;
    // When no offer can be made, the run ends as an ordinary lost mission.
    if (!m_survivalOffer) {
        endMission(kEndLost);
        return;
    }
    Engine::log("(II) Survival run over after %d waves.", s->m_wave);
    m_survivalOffer->open(getSurvivalScore(), stars);
}

void cGame::updateSurvivalOffer(float dt)
{
    if (!m_survivalOffer)
        return;
    switch (m_survivalOffer->update(dt)) {
    case iSurvivalOffer::ACTION_ACCEPT:
        // The offer is not closed when the stars fall short, so it is still waiting when the
        // player returns from the shop.
        if (!acceptSurvivalOffer()) {
            Engine::log("(II) Survival: the stars do not cover the resume; the shop opens.");
            openShopAtFirstPage();
        }
        break;
    case iSurvivalOffer::ACTION_DECLINE: declineSurvivalOffer(); break;
    case iSurvivalOffer::ACTION_LEAVE:
        m_survivalOffer->close();
        if (cTutorialManager* lessons = tutorials())
            lessons->stop(cTutorial::TOWERS_MANAGEMENT);
        endPlayEvent("go_survival_list");
        goToSurvivalList();
        break;
    default: break;
    }
}

bool cGame::acceptSurvivalOffer()
{
    cGameState* s = state();
    if (!m_survivalOffer || m_state != STATE_SURVIVAL_OVER)
        return false;
    const int price = m_survivalOffer->getPrice();
    // Checked before anything changes, so a refused resume costs and gives nothing.
    if (s->getStars() < price)
        return false;
    s->m_lives = m_survivalOffer->getLives();
    const char* strikes = getProfileKey(KEY_SECURITY_STRIKES);
    s->setInt(strikes, s->getInt(strikes, 0) + m_survivalOffer->getSecurityStrikes());
    s->setStars(s->getStars() - price);
    m_world->setGameOverTint(false);
    // The resume begins with a strike of its own, on top of those just added to the supplies, and
    // the run goes on in the same wave.
    securityStrike();
    m_survivalOffer->close();
    const char* packs = getProfileKey(KEY_NEW_PACKS_SHOWN);
    if (s->getInt(packs, 0) == 0)
        s->setInt(packs, 1);
    s->save();
    if (m_panel)
        m_panel->refresh();
    m_state = STATE_PLAYING;
    Engine::log("(II) Survival resumed with %d lives for %d stars.", s->m_lives, price);
    return true;
}

void cGame::declineSurvivalOffer()
{
    // The units are removed and restartMission does the rest, including deleting the saved game
    // and reading the level again.
    if (m_survivalOffer)
        m_survivalOffer->close();
    m_enemies->clear();
    Engine::log("(II) Survival: the run starts again.");
    restartMission();
}

void cGame::saveHeroSlots()
{
    if (m_towersBar)
        m_towersBar->writeHeroTowers(false);
}

void cGame::goToMainMenu()
{
    saveHeroSlots();
    if (m_menu)
        m_menu->show(false);
    // The caller of update tells the destinations apart by this number: 1 the shop at its first
    // page, 2 the shop at the page already chosen, 3 the mission list, 4 the options, 5 the
    // survival list, 6 the main menu.
    m_result = 6;
    endPlayEvent("go_mainmenu");
}

void cGame::goToMissionList()
{
    saveHeroSlots();
    m_result = 3;
    cApp::playMusic(nullptr);
}

void cGame::goToSurvivalList()
{
    saveHeroSlots();
    m_result = 5;
    cApp::playMusic(nullptr);
}

void cGame::openOptions()
{
    m_result = 4;
}

void cGame::openHelp()
{
    m_help = std::make_unique<cHelp>();
    m_help->show(true);
    Engine::log("(II) Help opened.");
}

void cGame::resume()
{
    m_state = STATE_PLAYING;
    Engine::log("(II) Back to the battle.");
}

void cGame::resumeCollection()
{
    // The done button has already closed the bar's collection mode; ending the mission again with
    // the same type opens it anew. The banners that this starts are stopped at once, as the player
    // has seen them.
    endMission(m_endType);
    if (m_collectBanners)
        m_collectBanners->stop();
}

iTowerHost* cGame::getTowerHost()
{
    return m_towerHost.get();
}

void cGame::startTowerDrag(int kind, int dragKind)
{
    if (m_towers)
        m_towers->startDrag(kind, dragKind);
}

void cGame::askSellConfirmation()
{
    openConfirmation("game/confirmation_sell.xml", &call<&cGame::sellSelected>, nullptr);
}

void cGame::sellSelected()
{
    if (m_towers)
        m_towers->sell();
}

void cGame::upgradeForStars()
{
    if (m_towers)
        m_towers->upgradeSelectedForStars();
}

void cGame::askUpgradeForStars(int starsPrice, bool starsShort)
{
    // Short of stars there is nothing to buy with: the dialog only says so.
    const int stars = state() ? state()->getStars() : 0;
    if (starsShort) {
        m_confirmation = std::make_unique<cStarsDialog>("game/confirmation_nostars.xml", starsPrice, stars);
        // With the left button hidden no callback is needed; the other branch gives that button
        // the purchase.
        if (m_confirmation->getLeftButton())
            m_confirmation->getLeftButton()->setVisible(false);
    } else {
        m_confirmation = std::make_unique<cStarsDialog>("game/confirmation_nomoney.xml", starsPrice, stars);
        m_confirmation->setLeftCallback(&call<&cGame::upgradeForStars>, this);
    }
    m_confirmation->show(true);
}

void cGame::useResurrection()
{
    if (g_gameSoundManager)
        g_gameSoundManager->play("ras_voskrecshenie");
    const char* key = getProfileKey(KEY_RESURRECTIONS);
    // The count never falls below 0, even when called with none left.
    state()->setInt(key, std::max(state()->getInt(key, 0) - 1, 0));
    state()->save();
}

void cGame::openShop()
{
    // Asked by the towers manager, which has chosen the shop's page (the
    // supplies when a resurrection is missing). The mission waits behind
    // the shop, which offers to continue it.
    m_result = 2;
}

void cGame::openShopAtFirstPage()
{
    state()->setInt(getProfileKey(KEY_SHOP_LAST_OPENED_PAGE), 0);
    m_result = 1;
}

void cGame::reportEvent(const char* event, const char* key, const char* value)
{
    if (Engine::cReportSystem* reports = Engine::getReportSystem()) {
        // Without a key a plain event is sent; a key without a value is sent with an empty text,
        // as the parameters need a string.
        if (key)
            reports->logEventWithParams(event, key, value ? value : "", nullptr);
        else
            reports->logEvent(event);
    }
}

void cGame::giveAward(int id)
{
    if (cNotification* notification = cApp::getNotification())
        notification->notify(id, nullptr, false);
}

// ------------------------------------------------------------- prize boxes

Vector2 cGame::getPrizeTarget() const
{
    return Vector2(float(gfxRenderer::s_screenWidth) * 0.5f, 0.0f);
}

cPrizeBoxButton* cGame::addPrizeButton(const Vector2& screenPoint)
{
    if (!m_prizeButtons)
        return nullptr;
    // The layout is opened again for each box and given back as soon as the button has read its
    // node.
    Engine::iXML* layout = acquireLayout("game/game.xml");
    Engine::iXML* node = nullptr;
    if (!layout || !layout->getChild("prize_button", node) || !node) {
        // Without its picture the box could be neither seen nor clicked:
        // the prize still counts (the unit set its bit), it is only told.
        Engine::log("(EE) \"game/game.xml\": no \"prize_button\"; the prize box is credited at once.");
        releaseLayout(&layout);
        notifyPrizeBox();
        return nullptr;
    }
    // The button belongs to m_prizeButtons once added. Its handlers keep this cGame, which
    // outlives them: unload clears the buttons before anything else they use.
    auto* box = new cPrizeBoxButton(m_prizeCount++, node);
    releaseLayout(&layout);
    box->setPosition(&screenPoint);
    box->prizeTarget = [this] { return getPrizeTarget(); };
    // The press that collects a box must not go on to drag the map beneath it.
    box->clicked = [this] {
        Engine::log("(II) A prize box clicked.");
        if (m_camera)
            m_camera->stopDrag();
    };
    // The box counts on arrival, not on the click: only then is it announced, and the eighth may
    // call the sleigh.
    box->arrived = [this](cPrizeBoxButton&) {
        notifyPrizeBox();
        tryStartSantaEffect();
    };
    m_prizeButtons->add(box);
    Engine::log("(II) A prize box dropped at %.0f, %.0f.", double(screenPoint.x), double(screenPoint.y));
    return box;
}

bool cGame::noPrizePending() const
{
    if (!m_prizeButtons)
        return true;
    // A button stays visible from the drop until it has been collected, so one visible button is
    // enough to hold back the end of the wave and the sleigh.
    for (size_t i = 0; i < m_prizeButtons->size(); ++i)
        if (m_prizeButtons->at(i)->isVisible())
            return false;
    return true;
}

void cGame::notifyPrizeBox()
{
    Engine::log("(II) A prize box credited (collected mask %d).", state() ? state()->m_prizeBoxMask : 0);
    cNotification* notification = cApp::getNotification();
    if (!notification || !state())
        return;
    // Announced again for every box until the last one of the eight is in.
    const bool replay = !(state()->m_prizeBoxMask == 255 && noPrizePending());
    notification->notify(kPrizeBoxAward, cApp::getPrizeBoxControl(), replay);
}

void cGame::resetPrizeButtons()
{
    if (m_prizeButtons) {
        // A box still on screen was taken all the same: it is told now.
        for (size_t i = 0; i < m_prizeButtons->size(); ++i) {
            guiObject* box = m_prizeButtons->at(i);
            if (box->isVisible()) {
                // Hidden before it is told, because notifyPrizeBox asks whether any other box is
                // still visible. With a full mask, only the last one hidden ends the repeated
                // announcement.
                box->setVisible(false);
                notifyPrizeBox();
            }
        }
        m_prizeButtons->clear();
    }
    m_prizeCount = 0;
}

// ------------------------------------------------------------- hero slots

cHeroTowerProperties* cGame::getActiveHeroSlot()
{
    cGameState* s = state();
    // Slot 0 means that none is active. The number may carry a sign, and both signs lead to the
    // same slot: -2 and 2 give the tower of slot 2.
    if (!s || s->m_heroSlot == 0)
        return nullptr;
    return &s->getHeroTower(std::abs(s->m_heroSlot));
}

void cGame::releaseActiveHeroSlot()
{
    if (state())
        state()->m_heroSlot = 0;
    if (cHeroSlots* slots = m_towersBar ? m_towersBar->getHeroSlots() : nullptr)
        slots->rebuild();
}

bool cGame::isOverHeroSlot(const Vector2& screenPoint)
{
    cHeroSlots* slots = m_towersBar ? m_towersBar->getHeroSlots() : nullptr;
    const cFloatedTower* dragged = m_towers ? m_towers->getDragged() : nullptr;
    return slots && slots->highlightSlotAt(dragged ? dragged->getTower() : nullptr, screenPoint);
}

bool cGame::dropHeroTower(cTowerBase* tower, const Vector2& screenPoint)
{
    cHeroSlots* slots = m_towersBar ? m_towersBar->getHeroSlots() : nullptr;
    return slots && slots->dropTower(tower, screenPoint);
}

void cGame::refreshHeroSlots()
{
    // A collection after a won mission: what the player keeps is committed
    // and saved at once.
    m_towersBar->readHeroTowers();
    state()->save();
    m_towersBar->readHeroTowers();
    if (cHeroSlots* slots = m_towersBar->getHeroSlots())
        slots->rebuild();
}

bool cGame::isBusy() const
{
    // Whatever covers the battle or holds the player's attention counts, including a bar in
    // motion, an active editor and running Halloween effects. updateBonusOffer waits until none of
    // it is left.
    return m_confirmation || m_allMissionsDialog || m_help || m_bonusOffer || m_state == STATE_MENU || m_state == STATE_VICTORY ||
           m_state == STATE_DEFEAT || isDialogUp() || (m_towersBar && !m_towersBar->isIdle()) ||
           (m_editor && m_editor->isActive()) || (m_evilView && m_evilView->isShown()) ||
           (m_amenities && m_amenities->isAnyActive()) || (m_nasties && m_nasties->isAnyActive());
}

// ---------------------------------------------------------------- Halloween

void cGame::setHalloweenParts(sHalloweenParts parts)
{
    // Parts handed over after build are created now, since build has already passed the place
    // where it makes them. The view is not, as each wave makes its own.
    m_halloweenParts = std::move(parts);
    if (m_built && !m_amenities && m_halloweenParts.amenities)
        m_amenities = m_halloweenParts.amenities();
    if (m_built && !m_nasties && m_halloweenParts.nasties)
        m_nasties = m_halloweenParts.nasties();
}

bool cGame::evilHoldsInput() const
{
    // The flag is needed beside the pointer: a view that refused to show stays in m_evilView and
    // must not block the input.
    return m_evilFlag && m_evilView && m_evilView->holdsInput();
}

void cGame::createEvilView()
{
    if (!state() || !state()->isHalloweenMission() || !m_halloweenParts.evilView)
        return;
    m_evilView = m_halloweenParts.evilView();
    // Used for a resumed wave that was saved with its flag set; -1 stands where startWave passes
    // the wave's index.
    m_evilFlag = m_evilView && m_evilView->tryShow(-1);
}

void cGame::scaleCurrentWave(float healthFactor, float speedFactor)
{
    if (m_world)
        m_world->scaleCurrentWave(healthFactor, speedFactor);
}

void cGame::scaleAndTintCurrentWave(float healthFactor, float speedFactor, uint32_t argb)
{
    if (m_world)
        m_world->scaleAndTintCurrentWave(healthFactor, speedFactor, argb);
}

void cGame::activateRandomAmenity()
{
    activateRandomEffect(m_amenities.get(), "amenities", "a0");
}

void cGame::activateRandomNasty()
{
    activateRandomEffect(m_nasties.get(), "nasties", "n0");
}

void cGame::activateRandomEffect(iMissionEffects* effects, const char* list, const char* prefix)
{
    if (!effects)
        return;
    Engine::iXML* document = acquireLayout(kHalloweenViewFile);
    Engine::iXML* model = nullptr;
    Engine::iXML* node = nullptr;
    if (document && document->getChild("model", model) && model && model->getChild(list, node) && node) {
        std::vector<int> candidates;
        for (int i = 0; i < node->getChildCount(); ++i)
            candidates.push_back(i);
        while (!candidates.empty()) {
            // Draws one index at a time and strikes out those that do not apply, so no effect is
            // tried twice and the search ends after at most one pass through the list. Index 3
            // with prefix "a0" asks for "a03".
            const size_t pick = size_t(Engine::randomInt(0, int32_t(candidates.size())));
            const int index = candidates[pick];
            iMissionEffect* effect = effects->create(node, prefix + std::to_string(index));
            if (effect && effect->isApplicable()) {
                state()->setInt(getProfileKey(KEY_HALLOWEEN_BUFF_NUMBER), index);
                effect->start();
                Engine::log("(II) Halloween %s %d started.", list, index);
                break;
            }
            candidates.erase(candidates.begin() + long(pick));
        }
        // The list is empty only when every candidate was refused, or there was none; a started
        // effect leaves its own index in it.
        if (candidates.empty())
            Engine::log("(II) No Halloween %s applies.", list);
    }
    releaseLayout(&document);
}

void cGame::pointButton(int id, int hint, bool on)
{
    auto* box = m_hud ? dynamic_cast<cGlowCheckBox*>(m_hud->findById(id)) : nullptr;
    if (!box)
        return;
    // Switching off only ends the glow; the tip is shown at the button's centre when switching on.
    box->setGlow(on);
    if (on && g_toolTip) {
        Vector2 centre;
        box->getCenter(&centre);
        g_toolTip->showTipAt(hint, centre, false);
    }
}

void cGame::pointPauseButton(bool on)
{
    pointButton(HUD_PAUSE, cTutorial::kPauseHint, on);
}

void cGame::pointSpeedUpButton(bool on)
{
    pointButton(HUD_SPEED_UP, cTutorial::kSpeedUpHint, on);
}

bool cGame::startTutorial(int id, cTowerBase* tower, cTowerInfo* panel)
{
    cTutorialManager* lessons = tutorials();
    // Only the two lessons about a given tower pass. Nothing is paused or moved until the manager
    // has really started one, as it may answer null.
    if (!lessons || !tower || (id != cTutorial::TOWER_UPGRADE && id != cTutorial::TOWER_REPAIR))
        return false;
    cTutorial* started = lessons->start(id);
    if (!started)
        return false;
    setPaused(true);
    if (m_camera)
        m_camera->reset();
    if (auto* lesson = dynamic_cast<cTutorialTowerLesson*>(started))
        lesson->setTarget(tower, panel);
    return true;
}

void cGame::securityStrike()
{
    const int holiday = m_host->getHolidayNumber();
    const Vector2 base = m_world->getBasePoint();
    if (g_explodingManager) {
        cEmitter* effect = nullptr;
        if (holiday) {
            const std::string name = "feast" + std::to_string(holiday) + "_base_wave";
            effect = g_explodingManager->spawn(name.c_str(), &base, false);
        }
        // Without a holiday, or when the holiday's own effect could not be spawned, the ordinary
        // wave is used.
        if (!effect)
            g_explodingManager->spawn("base_wave", &base, false);
    }
    if (g_gameSoundManager)
        g_gameSoundManager->play("ras_zaschitny_udar");
    // Remembered because the strike runs at normal speed; updateStrike gives the speed-up back
    // once the circle has reached its full radius.
    m_strikeResumeSpeedUp = isSpeedUp();
    if (m_strikeResumeSpeedUp)
        setSpeedUp(false);
    m_strikeRadius = 0.0f;
    m_strikeActive = true;
}

void cGame::updateStrike(float dt)
{
    if (!m_strikeActive)
        return;
    // Grows with plain frame time. With the defaults it takes 1.5 s to pass 900, and from 0.75 s
    // on, at half the radius, the strike button is enabled.
    m_strikeRadius += m_strikeSpeed * dt;
    if (m_strikeRadius > m_strikeMaxRadius) {
        m_strikeRadius = 0.0f;
        m_strikeActive = false;
        if (m_strikeResumeSpeedUp) {
            if (auto* box = dynamic_cast<guiCheckBox*>(m_hud->findById(HUD_SPEED_UP)))
                box->setState(true);
            setSpeedUp(true);
        }
        return;
    }
    if (m_strikeRadius > m_strikeMaxRadius * 0.5f)
        m_hud->setEnabled(HUD_STRIKE, true);
    const cNode* root = g_towersHierarchy ? g_towersHierarchy->getRoot(0) : nullptr;
    const Vector2 base = m_world->getBasePoint();
    cEnemyManager::tUnitList struck;
    // Each unit struck goes on the list handed to the search. Without it, a unit still in the
    // manager after its hit would be found again and the loop would not end.
    while (cEnemyBase* unit = m_enemies->findTarget(base, m_strikeRadius, root, &struck)) {
        struck.push_back(unit);
        unit->hit(1000000.0f, HIT_FIRE);
        if (g_gameSoundManager)
            g_gameSoundManager->play("destroy_unit_god_mode");
    }
}

void cGame::openConfirmation(const char* file, void (*left)(void*), void (*right)(void*))
{
    // Replaces any confirmation still open. A null callback leaves that button without an action
    // of its own, and while the dialog exists update moves little else.
    m_confirmation = std::make_unique<cDialog>(file);
    m_confirmation->setLeftCallback(left, this);
    m_confirmation->setRightCallback(right, this);
    m_confirmation->show(true);
}

// ------------------------------------------------------------------ frames

void cGame::updateKeys()
{
    // Presses, not the keys' state: a tap let go before the next frame
    // still counts, wherever the pointer is.
    Engine::iInput* input = Engine::iInput::getInstance();
    if (!input)
        return;
    const bool space = input->wasKeyPressed(kKeySpace);
    const bool one = input->wasKeyPressed(kKey1) || input->wasKeyPressed(kKeyPad1);
    const bool two = input->wasKeyPressed(kKey2) || input->wasKeyPressed(kKeyPad2);
    // Handled in this order, so when several keys are pressed in one frame the last one decides:
    // with 2 among them the mission ends up running and sped up.
    if (space)
        setPaused(!isPaused());
    if (one) {
        setPaused(false);
        setSpeedUp(false);
    }
    if (two) {
        setPaused(false);
        if (auto* box = dynamic_cast<guiCheckBox*>(m_hud->findById(HUD_SPEED_UP)))
            box->setState(true);
        setSpeedUp(true);
    }
}

void cGame::handleHud(int id)
{
    switch (id) {
    case HUD_BACK:
        m_state = STATE_MENU;
        m_menu->show(true);
        Engine::log("(II) In-game menu opened.");
        cApp::showBanner();
        if (m_enemies)
            m_enemies->silenceUnits();
        break;
    case HUD_PAUSE:
        // The press on the button may have begun a drag of the map, which ends here.
        m_camera->stopDrag();
        if (applyPauseButton())
            setSpeedUp(false);
        break;
    case HUD_NEXT_WAVE: m_state = STATE_NEXT_WAVE; break;
    case HUD_SPEED_UP:
        m_camera->stopDrag();
        // Speeding up also lifts the pause. The box has been flipped by the click, and setSpeedUp
        // follows it in either direction.
        setPaused(false);
        setSpeedUp(true);
        break;
    default: break;
    }
}

bool cGame::isDialogUp() const
{
    return (m_victory && m_victory->isVisible()) || (m_defeat && m_defeat->isVisible()) ||
           (m_survivalOffer && m_survivalOffer->isOpen()) ||
           (m_menu && m_menu->isVisible()) || (m_panel && m_panel->isDialogVisible());
}

int cGame::update(float dt)
{
    if (!m_built)
        return 0;
    // Stands before the dialogs below, so a strike goes on growing even while one of them holds
    // everything else.
    updateStrike(dt);
    // Each of the following parts holds the whole mission while it is up and returns 0. A
    // destination chosen in a callback therefore waits in m_result and is answered on the first
    // frame that gets through to the end.
    if (m_confirmation) {
        if (m_confirmation->update(dt))
            m_confirmation.reset();
        return 0;
    }
    if (m_help) {
        // Over the in-game menu, which is there again once the page closes.
        if (m_help->update(dt)) {
            m_help.reset();
            Engine::log("(II) Help closed.");
        }
        return 0;
    }
    // A supply kind the sleigh's gifts made available waits for the sleigh;
    // one a survival run's resume handed over is no news of progress.
    const bool sleighFlies = m_santa && !m_santa->isFinished();
    const bool survival = state() && state()->isSurvivalMode();
    if (m_notices &&
        m_notices->update(dt, m_state == STATE_PLAYING && !isDialogUp() && !sleighFlies && !survival))
        return 0;
    if (updateBonusOffer(dt))
        return 0;
    if (m_allMissionsDialog) {
        if (m_allMissionsDialog->update(dt)) {
            m_allMissionsDialog.reset();
            cApp::playMusic(nullptr);
            return 3;
        }
        return 0;
    }
    if (m_editor) {
        Engine::iInput* input = Engine::iInput::getInstance();
        if (input && input->wasKeyPressed(kKeyF2))
            m_editor->setActive(!m_editor->isActive());
        m_editor->update(dt);
        if (m_editor->isActive()) {
            // The mission stands still and its own input is held back.
            if (cApp::isBackRequested()) {
                cApp::clearBackRequest();
                m_editor->setActive(false);
            }
            return 0;
        }
    }
    cGameState* s = state();
    m_camera->update(dt);
    // Applied to what belongs to the battle: effects, floating text and the simulation. The
    // camera, the weather, the banners and the markers keep the player's own time.
    const float m = s->m_speedUp ? float(s->m_speedFactor) : 1.0f;
    if (m_weather)
        m_weather->update(dt);
    if (g_explodingManager)
        g_explodingManager->update(m * dt);
    if (m_floating)
        m_floating->update(m * dt);
    if (m_waveBanner) {
        m_waveBanner->update(dt);
        if (m_waveBanner->isFinished())
            m_waveBanner.reset();
    }
    if (m_hardSign)
        m_hardSign->update(dt);
    if (m_markers)
        m_markers->update(dt);

    if (!s->m_heroCollection && !isDialogUp() && !evilHoldsInput() &&
        !(m_newYearView && m_newYearView->isVisible())) {
        int id = m_hud->update(dt);
        // 0 means that no button was pressed; only then does the system's back request count, as a
        // press on the back button. When the display is not updated, the request is left for
        // others.
        if (id == 0 && cApp::isBackRequested()) {
            cApp::clearBackRequest();
            id = HUD_BACK;
        }
        handleHud(id);
    }

    switch (m_state) {
    case STATE_PLAYING: {
        // Compared with the state after the panel's update, so the units are silenced once, on the
        // frame the panel's dialog opens. While it is open the battle stands still and only the
        // base's state is refreshed.
        const bool offerWasOpen = m_panel->isDialogVisible();
        m_panel->update(dt);
        if (m_panel->isDialogVisible()) {
            if (!offerWasOpen && m_enemies)
                m_enemies->silenceUnits();
            m_world->updateBaseState();
            break;
        }
        if (m_evilFlag && m_evilView)
            m_evilView->update(dt);
        if (m_amenities)
            m_amenities->update(dt);
        if (m_nasties)
            m_nasties->update(dt);
        if (!evilHoldsInput())
            updateKeys();
        // Before the bar and the towers: a click on a box is the box's alone.
        if (m_prizeButtons)
            m_prizeButtons->update(dt);
        // The world's eighth box may have landed after the last mission ended.
        if (!m_santa)
            tryStartSantaEffect();
        // The sleigh or the gifts keep the battle still, but the panel, the keys and the prize
        // boxes above have already had their turn.
        if (isFeastHolding(dt))
            break;
        simulate(m * dt);
        break;
    }
    case STATE_MENU:
        if (m_menu->update(dt))
            cApp::hideBanner();
        break;
    case STATE_WAVE_CLEARED:
        // A refused start means that the last wave is over. The panel gets one more update before
        // the mission is rated.
        if (!startWave(s->m_wave + 1)) {
            m_panel->update(dt);
            winMission(dt);
        }
        break;
    case STATE_NEXT_WAVE: startWave(s->m_wave + 1); break;
    case STATE_VICTORY: m_victory->update(dt); break;
    case STATE_DEFEAT: m_defeat->update(dt); break;
    case STATE_COLLECTION_WON:
    case STATE_COLLECTION_LOST:
        if (m_amenities)
            m_amenities->stopAll();
        if (m_nasties)
            m_nasties->stopAll();
        updateCollection(dt);
        break;
    case STATE_NEW_YEAR:
        // If the view is gone, the battle resumes rather than waiting for a close that cannot
        // come.
        if (m_newYearView)
            m_newYearView->update(dt);
        else
            m_state = STATE_PLAYING;
        break;
    case STATE_SURVIVAL_OVER: updateSurvivalOffer(dt); break;
    default: break;
    }
    if (m_state == STATE_PLAYING && s->isSurvivalMode())
        if (iTrackingPanel* tracker = m_panel->getTracker())
            tracker->setScore(getSurvivalScore());
    // The shell acts on a result once: the shop or the options come back
    // to this screen, which must not send the player there again.
    const int result = m_result;
    m_result = 0;
    return result;
}

void cGame::draw()
{
    if (!m_built)
        return;
    gfxRenderer* renderer = gfxRenderer::getInstance();
    // Parts drawn in world units need the camera's transform and the others need screen
    // coordinates, so every change to the camera is followed by this reset before the next screen
    // part.
    auto resetView = [renderer] {
        if (renderer) {
            renderer->setZoom(1.0f);
            renderer->setViewOffset(0.0f, 0.0f);
            renderer->applyView();
        }
    };
    // After a change of screen size the camera is reset before its transform is used for this
    // frame.
    if (gfxRenderer::s_screenChanged)
        m_camera->reset();
    m_camera->applyTransform();
    m_world->draw();
    m_dissolvings->draw();
    m_enemies->drawGround();
    m_world->drawObjects();
    m_towers->draw();
    m_towers->drawLayers();
    m_bullets->draw();
    m_enemies->drawAir();
    m_enemies->drawHealthBars();
    if (g_explodingManager)
        g_explodingManager->drawAll();
    if (m_floating)
        m_floating->draw();
    if (m_weather)
        m_weather->draw(-1);
    resetView();
    if (m_overlay && m_overlay->hasTexture()) {
        // Stretches the overlay over the whole screen: a picture of 512 by 256 on 1024 by 768 is
        // scaled by 2 and 3. The floor of 1 avoids dividing by an empty size.
        const float w = std::max(1.0f, m_overlay->getRect().width), h = std::max(1.0f, m_overlay->getRect().height);
        m_overlayScale = {float(gfxRenderer::s_screenWidth) / w, float(gfxRenderer::s_screenHeight) / h};
        m_overlay->drawTransformed(0.0f, 0.0f, 0.0f, m_overlayScale.x, m_overlayScale.y);
    }
    // Drawn without the camera's transform, because the markers convert their world points to the
    // screen themselves.
    if (m_markers)
        m_markers->draw();
    // The dragged tower is drawn in world units again, but after the overlay and the markers, so
    // that neither covers it.
    m_camera->applyTransform();
    m_towers->drawDragged();
    resetView();
    if (m_prizeButtons)
        m_prizeButtons->draw();
    m_nextAttack->draw();
    if (m_amenities || m_nasties) {
        m_camera->applyTransform();
        if (m_amenities)
            m_amenities->draw();
        if (m_nasties)
            m_nasties->draw();
        resetView();
    }
    if (!state()->m_heroCollection)
        m_hud->draw();
    m_towersBar->draw();
    m_towers->drawPanel();
    if (m_santa)
        m_santa->draw();
    if (m_collectBanners)
        m_collectBanners->draw();
    if (m_waveBanner)
        m_waveBanner->draw();
    if (m_hardSign)
        m_hardSign->draw();
    m_victory->draw();
    m_defeat->draw();
    if (m_survivalOffer)
        m_survivalOffer->draw();
    // The help page and the options stand in for the in-game menu they were
    // opened from: the menu, taller than either, would show half a title and
    // half a button around it.
    if (!m_help && cApp::s_mode != APP_MODE_OPTIONS)
        m_menu->draw();
    if (m_confirmation)
        m_confirmation->draw();
    if (m_allMissionsDialog)
        m_allMissionsDialog->draw();
    if (m_evilView)
        m_evilView->draw();
    if (m_help)
        m_help->draw();
    m_panel->draw();
    if (m_bonusOffer)
        m_bonusOffer->draw();
    if (m_newYearView)
        m_newYearView->draw();
    if (m_notices)
        m_notices->draw();
    if (m_editor)
        m_editor->draw();
}

// ------------------------------------------------------------ winter feast

void cGame::tryStartSantaEffect()
{
    cGameState* s = state();
    // Eight boxes of this world must be collected and none may still be on its way, so the sleigh
    // does not fly over a box not yet credited.
    if (m_santa || m_sleighCame || !m_offers || !s || countPrizeBoxes(s->m_prizeBoxMask) != 8 || !noPrizePending())
        return;
    // Asked once a mission at most: the answer stands until the next one.
    m_sleighCame = true;
    const char* key = formatProfileKey(KEY_SLEIGH_CAME, m_world->getWorldNumberValue());
    if (s->getInt(key, 0) != 0)
        return;
    // The world's mark is stored only after an effect has really been made. If none could be, a
    // later mission may ask again; once stored, this world has no second sleigh.
    m_santa = m_offers->createSantaEffect();
    if (!m_santa)
        return;
    s->setInt(key, 1);
    s->save();
    Engine::log("(II) The sleigh comes.");
}

bool cGame::isFeastHolding(float dt)
{
    if (!m_santa)
        return false;
    m_santa->update(dt);
    // The finished effect is kept, not freed: its presence stops tryStartSantaEffect from being
    // asked again, and the battle then waits only for the gifts to be closed.
    return !m_santa->isFinished() || (m_newYearView && m_newYearView->isVisible());
}

void cGame::showBonusDialog()
{
    // The gifts are shown once a mission: m_newYearDone is set when they are closed and cleared by
    // the next mission start.
    if (!m_newYearView || m_newYearDone || m_newYearView->isVisible())
        return;
    m_state = STATE_NEW_YEAR;
    if (m_enemies)
        m_enemies->silenceUnits();
    setSpeedUp(false);
    m_newYearView->show(true);
    Engine::log("(II) New Year gifts shown.");
}

bool cGame::updateBonusOffer(float dt)
{
    if (m_bonusOffer) {
        // The question holds the battle until it is answered.
        if (m_bonusOffer->update(dt)) {
            m_bonusOffer.reset();
            Engine::log("(II) Bonus offer closed.");
        }
        return true;
    }
    if (m_bonusOfferAsked || !m_offers || m_state != STATE_PLAYING || isBusy() || (m_notices && m_notices->isDialogUp()))
        return false;
    // Once a run: the question does not come back before the next mission
    // starts, whatever the answer.
    if (!m_offers->isBonusOfferDue())
        return false;
    m_bonusOfferAsked = true;
    m_bonusOffer = std::make_unique<cBonusDialog>();
    m_bonusOffer->setLeftCallback(&call<&cGame::onBonusOfferAccepted>, this);
    m_bonusOffer->show(true);
    Engine::log("(II) Bonus offer shown.");
    return true;
}

void cGame::onBonusOfferAccepted()
{
    if (m_offers)
        m_offers->startBonusOffer();
    Engine::log("(II) Bonus offer started.");
}

void cGame::onNewYearViewClosed()
{
    // A close that comes before the banner is shown is ignored, so the gifts cannot be skipped by
    // an early press.
    if (!m_newYearView || !m_newYearView->isBannerShown())
        return;
    if (g_explodingManager)
        g_explodingManager->clear();
    m_newYearView->show(false);
    m_newYearDone = true;
    if (m_panel)
        m_panel->refresh();
    m_state = STATE_PLAYING;
    Engine::log("(II) New Year gifts closed.");
}

// ------------------------------------------------------------ saved mission

int cGame::heroSlotsTotal() const
{
    const cHeroSlots* slots = m_towersBar ? m_towersBar->getHeroSlots() : nullptr;
    return slots ? slots->getSlotsTotal() : 0;
}

void cGame::saveMission()
{
    cGameState* s = state();
    sSavedMission save;
    save.worldNumber = m_world->getWorldNumberValue();
    save.mission = s->m_mission;
    save.state = m_state;
    save.wave = getWaveToSave(s->m_wave);
    const sSavedMissionLimits limits = getSavedMissionLimits(*m_world, s->m_mission, heroSlotsTotal());
    captureBaseLevel(*m_world, save);
    // When the towers cannot be captured nothing is written, and a file from an earlier wave stays
    // as it was.
    if (!captureSavedTowers(*m_towers, limits, save))
        return;
    save.evilFlag = m_evilFlag;
    save.autorepairLeft = m_autorepairLeft;
    save.autorepairTime = m_autorepairTime;
    save.godHandLeft = m_godHandLeft;
    save.godHandTime = m_godHandTime;
    cStatistic::fillSave(save);
    save.towersBuilt = m_towers->getTowersBuilt();
    fillSavedHeroSlots(save, heroSlotsTotal());
    if (writeSavedGame(save))
        Engine::log("(II) Mission saved at wave %d: money %d, lives %d, towers %d.", save.wave + 1, s->getMoney(),
                    s->m_lives, int(m_towers->getBuiltTowers().size()));
}

bool cGame::resumeSavedMission()
{
    cGameState* s = state();
    const sSavedMissionLimits limits = getSavedMissionLimits(*m_world, s->m_mission, heroSlotsTotal());
    sSavedMission save;
    // Anything but a complete read falls back to a fresh start in startMissionAt.
    if (readSavedGame(limits, save) != eSavedGameRead::loaded)
        return false;
    // Set before startWave, which would otherwise overwrite the file with a wave that has no
    // towers yet. It is cleared again if the wave is refused, so that a later wave is saved
    // normally.
    s->m_resumingSavedGame = true;
    if (!startWave(save.wave)) {
        s->m_resumingSavedGame = false;
        return false;
    }
    // Follows the start of the wave, which sets up the world and the panel for it; the saved
    // values then replace what the start put there.
    restoreBaseLevel(save, *m_world);
    restoreSavedTowers(save, *m_towers);
    // Set after the towers are back, so the saved count stands whatever restoring them has
    // counted.
    m_towers->setTowersBuilt(save.towersBuilt);
    m_autorepairLeft = save.autorepairLeft;
    m_autorepairTime = save.autorepairTime;
    m_godHandLeft = save.godHandLeft;
    m_godHandTime = save.godHandTime;
    if (save.evilFlag)
        createEvilView();
    cStatistic::applySave(save);
    // The saved slots go to the game state first; the bar then reads its hero towers from there.
    applySavedHeroSlots(save);
    m_towersBar->readHeroTowers();
    if (m_panel)
        m_panel->refresh();
    Engine::log("(II) Saved mission resumed at wave %d: money %d, lives %d, towers %d.", save.wave + 1, s->getMoney(),
                s->m_lives, int(m_towers->getBuiltTowers().size()));
    // Written again at once: an older file becomes the current layout.
    saveMission();
    return true;
}

void cGame::askRestart()
{
    // As with the two questions below, the right answer leads back to the battle and not to the
    // in-game menu the question was asked from.
    openConfirmation("game/confirmation_restart.xml", &call<&cGame::restartMission>, &call<&cGame::resume>);
}

void cGame::askLeaveToMainMenu()
{
    openConfirmation("game/confirmation_exit.xml", &call<&cGame::goToMainMenu>, &call<&cGame::resume>);
}

void cGame::askLeaveToMissionList()
{
    openConfirmation("game/confirmation_exit.xml", &call<&cGame::goToMissionList>, &call<&cGame::resume>);
}
