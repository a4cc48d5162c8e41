// The application shell.
//
// Rules and why they hold:
// - Nothing of the game exists before the first update: init only registers
//   the callbacks, so the engine is complete (timer, input, resources) when
//   the screens are made.
// - Every mode change passes through the loading state, in which the new
//   screen preloads step by step; its first update after loading sees a frame
//   time of 0 because the frame timer is reset when the preload completes.
// - Shop and options are entered without purging the screen under them and
//   left without reloading it: that screen stays loaded and is drawn under
//   the overlay screen.
// - A mode whose screen does not exist is passed through (loading completes
//   at once, update and draw skip it), never a crash.
// - Shutdown deletes the screens in a fixed order, the one-off objects they
//   use after them and the renderer last, so that nothing drawn or released
//   at shutdown reaches an object already gone.
#include "cApp.h"

#include "game/mission/savedGame.h"
#include "game/state/cGameConfig.h"
#include "game/state/cGameState.h"
#include "game/state/cPerks.h"
#include "game/state/cPriceTable.h"
#include "game/state/cSuppliesControl.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/tutorials/cTutorialManager.h"
#include "game/world/cWorld.h"
#include "system/documents/gameDocument.h"
#include "system/documents/layoutDocuments.h"
#include "system/loading/cProgressBar.h"
#include "system/loading/cResourceUpdater.h"
#include "system/particles/cExplodingManager.h"
#include "system/particles/gfxParticleHost.h"
#include "system/render/gfxRenderer.h"
#include "system/render/renderSettings.h"
#include "system/render/screenFade.h"
#include "system/screens/cOptions.h"
#include "events/cReminder.h"
#include "menu/cPromoComics.h"
#include "social/cFacebookComponent.h"
#include "social/socialLinks.h"
#include "shop/cPurchaseDispatcher.h"
#include "tournament/cServerScore.h"
#include "tournament/cSurvivalFBDelegate.h"
#include "tournament/cTournamentEventManager.h"
#include "events/cBonusAction.h"
#include "events/cChristmasAction.h"
#include "events/cMissionOffers.h"
#include "game/mission/cGame.h"
#include "tournament/cTournamentNotificationQueue.h"
#include "system/screens/cOptionsScreen.h"
#include "system/sound/cGameSoundManager.h"
#include "system/widgets/cAddStarsDialog.h"
#include "system/widgets/cNotification.h"
#include "system/widgets/cPrizeBoxAdditionalContol.h"
#include "system/widgets/cToolTip.h"

#include "cAchievementsSystem.h"
#include "cInAppPurchase.h"
#include "cImageLoader.h"
#include "cInput.h"
#include "cProfile.h"
#include "cResourceManager.h"
#include "cScavenger.h"
#include "cSoundManager.h"
#include "iEngine.h"
#include "iGraphics.h"
#include "iLogic.h"
#include "iStringManager.h"
#include "iTime.h"
#include "iXML.h"
#include "log.h"
#include "platform/renderDevice.h"
#include "platformHelpers.h"
#include "converters.h"
#include "textUtils.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <list>
#include <map>

int cApp::s_mode = APP_MODE_NONE;
bool cApp::s_backPressed = false;
bool cApp::s_backupEnabled = true;
bool cApp::s_particleRebuildRequest = false;
int cApp::s_selectionPage = 1;
int cApp::s_shopReturnMode = APP_MODE_SELECTION;
bool cApp::s_shopShowContinue = false;
int cApp::s_optionsReturnMode = APP_MODE_MAIN_MENU;

namespace {

constexpr int kConsumedFlags = 10;
constexpr size_t kMaxUrlLength = 4096;

// The towers' upgrade tree of the mode the game state is in, in place of any
// tree made before.
void remakeTowersHierarchy()
{
    const cGameState* state = cGameState::getInstance();
    delete g_towersHierarchy;
    g_towersHierarchy = new cTowersHierarchy(state && state->isSurvivalMode());
}

struct sPointer {
    bool down = false;
    bool changed = false;
};

struct sShell {
    int state = cApp::STATE_START;
    bool inputEnabled = true;
    std::array<bool, kConsumedFlags> consumed{};
    std::map<int, sPointer> pointers;
    std::unique_ptr<iAppDialog> modalDialog;
    std::string currentMusic;
    std::string lastBackupSummary;
    std::map<int, std::string> achievements;
    std::list<iAppListener*> listeners;
    std::array<std::unique_ptr<iAppScreen>, APP_MODE_COUNT> screens;
    std::unique_ptr<Engine::cImageLoader> imageLoader;
    std::unique_ptr<cGameState> gameState;
    // Belongs with the game state: made after it, gone before it.
    std::unique_ptr<cNotification> notification;
    std::unique_ptr<cPrizeBoxAdditionalContol> prizeBoxControl;
    std::unique_ptr<cSuppliesControl> supplies;
    std::unique_ptr<cPriceTable> prices;
    std::unique_ptr<cPerks> perks;
    std::unique_ptr<cProgressBar> progressBar;
    std::unique_ptr<cResourceUpdater> updater;
    // The friends tournament, made after the game state and gone before it,
    // deleted in reverse: the manager leaves the score client's signals.
    std::unique_ptr<cServerScore> serverScore;
    std::unique_ptr<cFacebookComponent> social;
    std::unique_ptr<cTournamentEventManager> tournament;
    // The daily stars reward and the announcement it opens.
    std::unique_ptr<cReminder> reminder;
    std::unique_ptr<cAddStarsDialog> addStars;
    std::unique_ptr<cPromoComics> promoComics;
    // The player's timed offers, made after the game state and the prices,
    // gone before them; the mission screen reads them.
    std::unique_ptr<cMissionOffers> offers;
    // Made with the screens when the store is on; the dialogs that wait for
    // its results leave it by themselves.
    bool offlineStore = false;
    std::unique_ptr<cPurchaseDispatcher> purchases;
    std::unique_ptr<cTournamentNotificationQueue> tournamentQueue;
    gfxParticleHost particleHost;
    bool charHandlerInstalled = false;
    cApp::tScreenFactory screenFactory = &createAppScreen;
    cApp::tStartMode startMode;
    cApp::tDialogFactory dialogFactory = &createExitConfirmation;
    std::string playUrlFile = "play.url";
    uint32_t frames = 0;
    double firstFrameTime = -1.0, lastFrameTime = 0.0;
    cApp::tUrlOpener urlOpener = &Engine::openUrl;
};

sShell& shell()
{
    static sShell s;
    return s;
}

bool isValidMode(int mode)
{
    return mode >= 0 && mode < APP_MODE_COUNT;
}

void charThunk(int character, void*)
{
    cApp::onChar(character);
}

void virtualKeyThunk(int virtualKey, void*)
{
    cApp::onVirtualKey(virtualKey);
}

Engine::cInput* engineInput()
{
    return dynamic_cast<Engine::cInput*>(Engine::iInput::getInstance());
}

// The first line of the play link file, or empty.
std::string readPlayUrl(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string line;
    char c = 0;
    while (line.size() < kMaxUrlLength && in.get(c) && c != '\n')
        line.push_back(c);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Confirmed exit: the play link (web addresses only, through the engine's
// opener, which takes no shell), then the quit request.
void confirmExit()
{
    const std::string url = readPlayUrl(shell().playUrlFile);
    if (!url.empty())
        shell().urlOpener(url);
    Engine::quit();
}

// Particles queued by the kit are drawn before the next quad of the game,
// so the picture keeps the order things were issued in.
void flushParticles()
{
    if (g_explodingManager)
        g_explodingManager->flushKit();
}

bool particlesPendingOver(float left, float top, float right, float bottom)
{
    return g_explodingManager && g_explodingManager->isKitPendingOver(left, top, right, bottom);
}

void createExplodingManager()
{
    sParticleSetup setup;
    if (gfxRenderer::hasInstance())
        setup.device = gfxRenderer::getInstance()->getDevice();
    setup.host = &shell().particleHost;
    setup.performanceLevel = s_performanceLevel;
    setup.speedUpFactor = [] {
        const cGameState* state = cGameState::getInstance();
        return state && state->m_speedUp ? state->m_speedFactor : 1;
    };
    g_explodingManager = new cExplodingManager(setup);
}

void saveGameState()
{
    if (cGameState* state = cGameState::getInstance())
        state->save();
}

// The notification of the current game state, loaded with its profile and
// told of every later profile load or reset.
void createNotification()
{
    sShell& s = shell();
    s.notification = std::make_unique<cNotification>();
    s.notification->load();
    s.gameState->addProfileUser(s.notification.get());
    s.prizeBoxControl = std::make_unique<cPrizeBoxAdditionalContol>();
}

// The score client first, the tournament's notification queue next (to
// come: until then the manager's notification sink stays unset), then the
// manager, then the social component over the tournament's delegate.
void createTournament()
{
    sShell& s = shell();
    if (s.tournament)
        return;
    if (!s.serverScore)
        s.serverScore = std::make_unique<cServerScore>();
    if (!s.tournamentQueue)
        s.tournamentQueue = std::make_unique<cTournamentNotificationQueue>();
    s.tournament = std::make_unique<cTournamentEventManager>();
    s.tournament->setNotificationSink(
        [queue = s.tournamentQueue.get()](const sTournamentNotification& note) { queue->push(note); });
    if (!s.social)
        s.social = createFacebookComponent(new cSurvivalFBDelegate());
}

// The queue (once there is one) goes first, then the manager while the
// score client still exists, then the social component and the client.
void destroyTournament()
{
    sShell& s = shell();
    s.tournamentQueue.reset();
    s.tournament.reset();
    s.social.reset();
    s.serverScore.reset();
}

void createOffers()
{
    sShell& s = shell();
    s.offers.reset();
    if (cGameState::getInstance() && cPriceTable::getInstance())
        s.offers = std::make_unique<cMissionOffers>();
    // The star shop shows the running offers' extra stars.
    if (cPurchaseDispatcher* purchases = cPurchaseDispatcher::getInstance())
        purchases->setOffersSource([] {
            const cMissionOffers* offers = shell().offers.get();
            return offers ? offers->getStarOffers() : sStarOffers();
        });
    if (auto* game = dynamic_cast<cGame*>(s.screens[APP_MODE_MISSION].get()))
        game->setOffers(s.offers.get());
}

void destroyOffers()
{
    sShell& s = shell();
    if (auto* game = dynamic_cast<cGame*>(s.screens[APP_MODE_MISSION].get()))
        game->setOffers(nullptr);
    s.offers.reset();
}

void finishRestore()
{
    sShell& s = shell();
    s.updater.reset();
    for (auto& screen : s.screens)
        if (screen)
            screen->onResourcesRestored();
}

// The options may not reset the player's progress under a running mission.
void tellOptionsWhereFrom(bool fromMission)
{
    if (auto* screen = dynamic_cast<cOptionsScreen*>(cApp::getScreen(APP_MODE_OPTIONS)))
        screen->getOptions()->setOpenedFromMission(fromMission);
}

void drawScreen(int mode)
{
    if (isValidMode(mode) && shell().screens[size_t(mode)])
        shell().screens[size_t(mode)]->draw();
}

void handleResult(int result)
{
    sShell& s = shell();
    const int mode = cApp::s_mode;
    switch (mode) {
    case APP_MODE_SPLASH:
        if (result == 1) {
            cApp::showBanner();
            cApp::setMode(APP_MODE_MAIN_MENU, true);
        }
        break;
    case APP_MODE_MAIN_MENU:
        if (result == 1) {
            cApp::setMode(APP_MODE_OPTIONS, false);
            cApp::s_optionsReturnMode = APP_MODE_MAIN_MENU;
            tellOptionsWhereFrom(false);
        } else if (result == 2) {
            if (Engine::cProfile::hasValue<bool>("comics_shown")) {
                cApp::s_selectionPage = 1;
                cApp::setMode(APP_MODE_SELECTION, true);
            } else {
                Engine::cProfile::setValue<bool>("comics_shown", true);
                s.state = cApp::STATE_FADING;
                fadeScreenOut(1.0f, 0.9f);
            }
        }
        if (cApp::s_mode == APP_MODE_MAIN_MENU && cApp::s_backPressed)
            cApp::askExit();
        break;
    case APP_MODE_SELECTION:
        if (result == 1) {
            cApp::setMode(APP_MODE_MAIN_MENU, true);
        } else if (result == 2) {
            // The shop reads where it returns to when its preload starts.
            cApp::s_shopReturnMode = APP_MODE_SELECTION;
            cApp::s_shopShowContinue = false;
            cApp::setMode(APP_MODE_SHOP, false);
        } else if (result == 3) {
            cApp::hideBanner();
            cApp::setMode(APP_MODE_MISSION, true);
        }
        if (cApp::s_mode == APP_MODE_SELECTION && cApp::s_backPressed)
            cApp::setMode(APP_MODE_MAIN_MENU, true);
        break;
    case APP_MODE_MISSION:
        if (result == 1 || result == 2) {
            cApp::showBanner();
            // 2: a mission waits behind the shop (the next one, or the one
            // that sent the player for a supply), which offers to continue.
            cApp::s_shopReturnMode = APP_MODE_MISSION;
            cApp::s_shopShowContinue = result == 2;
            cApp::setMode(APP_MODE_SHOP, false);
        } else if (result == 3) {
            cApp::showBanner();
            cApp::s_selectionPage = 2;
            cApp::setMode(APP_MODE_SELECTION, true);
        } else if (result == 4) {
            cApp::showBanner();
            cApp::setMode(APP_MODE_OPTIONS, false);
            cApp::s_optionsReturnMode = APP_MODE_MISSION;
            tellOptionsWhereFrom(true);
        } else if (result == 5) {
            // A survival run left: back to the tournament's screen.
            cApp::showBanner();
            cApp::s_selectionPage = 3;
            cApp::setMode(APP_MODE_SELECTION, true);
        } else if (result == 6) {
            cApp::showBanner();
            cApp::setMode(APP_MODE_MAIN_MENU, true);
        }
        break;
    case APP_MODE_SHOP:
        if (result == 1 || cApp::s_backPressed) {
            cApp::clearBackRequest();
            cApp::purgeMode(APP_MODE_SHOP);
            cApp::s_mode = cApp::s_shopReturnMode;
            if (cApp::s_mode != APP_MODE_MISSION)
                cApp::showBanner();
        }
        break;
    case APP_MODE_OPTIONS:
        if (result == 1) {
            cApp::purgeMode(APP_MODE_OPTIONS);
            cApp::s_mode = cApp::s_optionsReturnMode;
        }
        break;
    case APP_MODE_COMICS:
        if (result == 1) {
            cApp::s_selectionPage = 1;
            cApp::setMode(APP_MODE_SELECTION, true);
            fadeScreenIn(0.4f);
        }
        break;
    default: break;
    }
}

} // namespace

bool cApp::init()
{
    sShell& s = shell();
    s_mode = APP_MODE_NONE;
    s.state = STATE_START;
    if (Engine::iLogic* logic = Engine::iLogic::getInstance()) {
        logic->setRenderCallback(&cApp::render);
        logic->setUpdateCallback(&cApp::update);
        logic->setPauseCallback(&cApp::onPause);
        logic->setReloadCallback(&cApp::onReloadProfile);
    }
    if (Engine::iInput* input = Engine::iInput::getInstance()) {
        input->addVirtualKeyHandler(&virtualKeyThunk, nullptr);
        input->addCharHandler(&charThunk, nullptr);
        s.charHandlerInstalled = true;
    }
    if (auto* manager = dynamic_cast<Engine::cResourceManager*>(Engine::iResourceManager::getInstance()))
        manager->setDeviceResetCallback(&cApp::onDeviceReset);
    if (!Engine::cImageLoader::getInstance())
        s.imageLoader = std::make_unique<Engine::cImageLoader>();
    initTwitterDefaults();
    return true;
}

void cApp::initRenderer()
{
    int width = 1024, height = 768;
    if (Engine::iGraphics* graphics = Engine::iGraphics::getInstance()) {
        width = graphics->getWidth();
        height = graphics->getHeight();
    }
    gfxRenderer* renderer = gfxRenderer::getInstance();
    renderer->init(5000, width, height);
    renderer->setForeignFlush(&flushParticles);
    renderer->setForeignPendingOver(&particlesPendingOver);
    Engine::log("Screen size %d x %d", width, height);
}

void cApp::resetRenderer()
{
    gfxRenderer::destroyInstance();
    initRenderer();
}

void cApp::createGameSingletons()
{
    sShell& s = shell();
    if (!g_gameSoundManager)
        g_gameSoundManager = new cGameSoundManager();
    if (!s.perks && !cPerks::getInstance())
        s.perks = std::make_unique<cPerks>();
    if (!g_toolTip) {
        g_toolTip = new cToolTip();
        if (cGameState* state = cGameState::getInstance())
            state->addProfileUser(g_toolTip);
    }
    if (!g_explodingManager)
        createExplodingManager();
}

void cApp::resetExplodingManager()
{
    if (g_explodingManager) {
        g_explodingManager->clear();
        delete g_explodingManager;
        g_explodingManager = nullptr;
    }
    createExplodingManager();
}

void cApp::createGameState()
{
    sShell& s = shell();
    if (cGameState::getInstance())
        return;
    s.gameState = std::make_unique<cGameState>();
    s.gameState->startUp();
    // Every screen that names worlds (map, mission, achievements) reads them
    // from the one table, which needs the player's configuration.
    cWorld::loadWorldTable();
    createNotification();
    createTournament();
    if (!s.reminder)
        s.reminder = std::make_unique<cReminder>();
    if (!s.addStars)
        s.addStars = std::make_unique<cAddStarsDialog>();
}

void cApp::createScreens()
{
    sShell& s = shell();
    initRenderer();

    Engine::iXML* notifications = acquireLayout("common/notifications.xml");
    Engine::iXML* list = nullptr;
    if (notifications && notifications->getChild("achievements", list) && list) {
        const int count = list->getChildCount();
        for (int i = 0; i < count; ++i) {
            Engine::iXML* item = nullptr;
            if (!list->getChildAt(i, item) || !item)
                continue;
            int32_t id = 24;
            const std::wstring& idText = item->getAttribute("id");
            if (!idText.empty())
                Engine::stringToInt(id, idText);
            s.achievements[id] = Engine::toUtf8(item->getAttribute("name"));
        }
    }
    if (notifications)
        if (Engine::cAchievementsSystem* achievements = Engine::getAchievementsSystem())
            achievements->load(notifications);
    releaseLayout(&notifications);

    if (!s.progressBar) {
        s.progressBar = std::make_unique<cProgressBar>();
        setProgressBar(s.progressBar.get());
    }

    createGameState();
    if (!cSuppliesControl::getInstance())
        s.supplies = std::make_unique<cSuppliesControl>();
    if (!cPriceTable::getInstance())
        s.prices = std::make_unique<cPriceTable>();
    if (s.offlineStore && !s.purchases && !cPurchaseDispatcher::getInstance()) {
        s.purchases = std::make_unique<cPurchaseDispatcher>(Engine::getInAppPurchase());
        if (const cGameState* state = cGameState::getInstance())
            for (const std::string& key : state->m_purchaseKeys)
                s.purchases->declare(key);
        // The star shop shows the bonus of the offers running at the time.
        s.purchases->setOffersSource([] {
            sStarOffers offers;
            if (const cMissionOffers* running = shell().offers.get()) {
                if (const cBonusActionBase* bonus = running->getBonusAction())
                    offers.bonus = {bonus->isActive(), bonus->getPercent()};
                if (const cBonusActionBase* christmas = running->getChristmasAction())
                    offers.christmas = {christmas->isActive(), christmas->getPercent()};
            }
            return offers;
        });
        Engine::log("(II) Offline store: purchases are given without payment.");
    }

    // Splash, main menu, selection, mission, shop, options; the comics are
    // made each time their mode is entered.
    for (int mode = APP_MODE_SPLASH; mode <= APP_MODE_OPTIONS; ++mode)
        s.screens[size_t(mode)] = s.screenFactory(mode);
    createOffers();
    // The splash asks for these while it shows; made here too so that a
    // splash without pictures never leaves the game without them.
    createGameSingletons();
    const int start = s.startMode ? s.startMode() : APP_MODE_SPLASH;
    if (start < 0) {
        Engine::quit();
        return;
    }
    setMode(start, true);
}

void cApp::setMode(int mode, bool purge)
{
    if (mode == s_mode)
        return;
    if (!isValidMode(mode)) {
        Engine::log("(EE) No screen mode %d.", mode);
        return;
    }
    sShell& s = shell();
    s.state = STATE_LOADING;
    if (purge)
        purgeMode(s_mode);
    Engine::log(" --- Precaching resources for mode: %d", mode);
    s_mode = mode;
    switch (mode) {
    case APP_MODE_SPLASH:
    case APP_MODE_MISSION: hideBanner(); break;
    case APP_MODE_SELECTION:
    case APP_MODE_SHOP:
    case APP_MODE_OPTIONS: showBanner(); break;
    case APP_MODE_COMICS: s.screens[size_t(mode)] = s.screenFactory(mode); break;
    default: break;
    }
    if (iAppScreen* screen = s.screens[size_t(mode)].get())
        screen->prepare();
}

void cApp::purgeMode(int mode)
{
    Engine::log(" --- Purge resources from mode: %d", mode);
    Engine::cScavenger::setNowFreeing(true);
    if (!isValidMode(mode))
        return;
    sShell& s = shell();
    std::unique_ptr<iAppScreen>& screen = s.screens[size_t(mode)];
    if (mode == APP_MODE_MISSION && screen && s.modalDialog)
        screen->beforePurge();
    if (screen)
        screen->unload();
    if (mode == APP_MODE_SPLASH || mode == APP_MODE_COMICS)
        screen.reset();
    if (mode == APP_MODE_MAIN_MENU && s_particleRebuildRequest) {
        s_particleRebuildRequest = false;
        resetExplodingManager();
    }
}

void cApp::updateState()
{
    sShell& s = shell();
    switch (s.state) {
    case STATE_START:
        s.state = STATE_RUNNING;
        createScreens();
        break;
    case STATE_LOADING: {
        if (s_mode == APP_MODE_MISSION)
            hideBanner();
        // A mission opened straight from the command line (the level editor)
        // has come by no map: it gets the upgrade tree of its own mode before
        // its towers bar reads the prices.
        if (s_mode == APP_MODE_MISSION && !g_towersHierarchy)
            remakeTowersHierarchy();
        iAppScreen* screen = isValidMode(s_mode) ? s.screens[size_t(s_mode)].get() : nullptr;
        const bool done = screen ? screen->loadStep() : true;
        // The upgrade tree of the mode the player is about to choose from.
        if (done && s_mode == APP_MODE_SELECTION)
            remakeTowersHierarchy();
        if (done) {
            Engine::log(" --- Requested resources has been loaded.");
            s.state = STATE_RUNNING;
            if (Engine::iTime* timer = Engine::iTime::getInstance())
                timer->resetFrame();
        }
        break;
    }
    case STATE_FADING:
        if (isScreenFadeDone())
            setMode(APP_MODE_COMICS, true);
        break;
    default: break;
    }
}

void cApp::update(float dt)
{
    sShell& s = shell();
    ++s.frames;
    if (Engine::iTime* timer = Engine::iTime::getInstance()) {
        s.lastFrameTime = timer->getTotalTime();
        if (s.firstFrameTime < 0.0)
            s.firstFrameTime = s.lastFrameTime;
    }
    s.consumed.fill(false);
    if (s.inputEnabled) {
        for (auto& [index, pointer] : s.pointers) {
            const bool down = isPointerDown(index, nullptr);
            pointer.changed = down != pointer.down;
            pointer.down = down;
        }
    }
    if (Engine::cImageLoader* loader = Engine::cImageLoader::getInstance())
        loader->update(dt);
    // Answers arrive and overdue requests fail whatever the screen shows.
    if (s.serverScore)
        s.serverScore->update(dt);
    if (s.tournament)
        s.tournament->update(dt);
    if (s.offers)
        s.offers->update(dt);

    if (s.updater) {
        if (s.updater->step())
            finishRestore();
        clearBackRequest();
        return;
    }

    if (s.modalDialog) {
        if (s.modalDialog->update(dt)) {
            const int result = s.modalDialog->getResult();
            s.modalDialog.reset();
            if (result == 1)
                confirmExit();
        }
        clearBackRequest();
        return;
    }

    if (s.purchases) {
        s.purchases->deliver();
        // The purchase dialog is modal: the screen under it waits.
        if (s.state == STATE_RUNNING && s.purchases->updateDialog(dt)) {
            clearBackRequest();
            return;
        }
    }

    if (s.state == STATE_RUNNING && isValidMode(s_mode)) {
        if (cTutorialManager* tutorials = getTutorialManager())
            tutorials->update(dt);
        if (s.notification && s_mode != APP_MODE_SPLASH)
            s.notification->update(dt);
        if (g_gameSoundManager)
            g_gameSoundManager->update(dt);
        if (s.reminder)
            s.reminder->update(dt);
        bool blocking = g_toolTip && g_toolTip->update(dt);
        if (s.addStars && s.addStars->isVisible()) {
            s.addStars->update(dt);
            blocking = true;
        }
        // The tournament's news hold the screen's input while one shows;
        // the splash and loading never show them.
        if (!blocking && s.tournamentQueue && s_mode != APP_MODE_SPLASH)
            blocking = s.tournamentQueue->update(dt);
        if (!blocking) {
            int result = 0;
            if (iAppScreen* screen = s.screens[size_t(s_mode)].get())
                result = screen->update(dt);
            handleResult(result);
        }
    }

    updateScreenFade(dt);
    clearBackRequest();
    updateState();
}

void cApp::render()
{
    sShell& s = shell();
    if (!gfxRenderer::hasInstance()) {
        // The first frame runs before the first update made the renderer:
        // it shows black, not whatever the back buffer held.
        Engine::iGraphics* graphics = Engine::iGraphics::getInstance();
        if (platform::iRenderDevice* device = graphics ? graphics->getDevice() : nullptr) {
            device->clear(platform::clear::Target | platform::clear::Stencil, 0xFF000000u, 1.0f, 0);
            device->beginScene();
            device->endScene();
        }
        return;
    }
    gfxRenderer* renderer = gfxRenderer::getInstance();
    renderer->beginFrame();
    if (s.updater) {
        s.updater->draw();
        renderer->endFrame();
        return;
    }
    if (s.state == STATE_RUNNING || s.state == STATE_FADING) {
        switch (s_mode) {
        case APP_MODE_SPLASH:
            renderer->clear(0, 0, 0, 1);
            drawScreen(APP_MODE_SPLASH);
            break;
        case APP_MODE_SHOP:
            if (s_shopReturnMode == APP_MODE_MISSION || s_shopReturnMode == APP_MODE_SELECTION)
                drawScreen(s_shopReturnMode);
            drawScreen(APP_MODE_SHOP);
            break;
        case APP_MODE_OPTIONS:
            if (s_optionsReturnMode == APP_MODE_MISSION || s_optionsReturnMode == APP_MODE_MAIN_MENU)
                drawScreen(s_optionsReturnMode);
            drawScreen(APP_MODE_OPTIONS);
            break;
        default: drawScreen(s_mode); break;
        }
        if (cTutorialManager* tutorials = getTutorialManager())
            tutorials->draw();
        if (s.notification && s_mode != APP_MODE_SPLASH)
            s.notification->draw();
        if (g_toolTip)
            g_toolTip->draw();
        if (s.addStars)
            s.addStars->draw();
        if (s.purchases)
            s.purchases->drawDialog();
        if (s.tournamentQueue && s_mode != APP_MODE_SPLASH)
            s.tournamentQueue->draw();
        drawScreenFade();
    }
    if (s.modalDialog)
        s.modalDialog->draw();
    renderer->endFrame();
}

void cApp::onPause(bool paused)
{
    Engine::log("onPause %d", paused ? 1 : 0);
    sShell& s = shell();
    if (paused) {
        if (Engine::cInput* input = engineInput())
            input->clearTouch();
        s.pointers.clear();
        if (s_mode == APP_MODE_MISSION && s.screens[APP_MODE_MISSION])
            s.screens[APP_MODE_MISSION]->onPause(true);
        saveGameState();
    }
    Engine::log(" --- Game %spaused.", paused ? "" : "un");
}

void cApp::onReloadProfile()
{
    Engine::log("onReloadProfile");
    sShell& s = shell();
    const bool backup = s_backupEnabled;
    s_backupEnabled = false;
    // The player switched: the old player's profile must not be written over
    // the new one's files on its way out.
    destroyTournament();
    destroyOffers();
    s.prizeBoxControl.reset();
    s.notification.reset();
    s.gameState.reset();
    if (Engine::cProfile* profile = Engine::cProfile::getInstance()) {
        profile->setSaveLocked(true);
        cGameState::deleteProfile();
    }
    s.gameState = std::make_unique<cGameState>();
    s.gameState->load();
    createNotification();
    createTournament();
    createOffers();
    if (g_toolTip) {
        s.gameState->addProfileUser(g_toolTip);
        g_toolTip->reloadShownFlags();
    }
    s_backupEnabled = backup;
}

// The restore runs behind the loading bar, one resource a frame, before
// anything else is updated or drawn; the screens hear of it once it is done.
void cApp::onDeviceReset()
{
    sShell& s = shell();
    s.updater.reset();
    s.updater = std::make_unique<cResourceUpdater>();
}

bool cApp::isRestoring()
{
    return shell().updater != nullptr;
}

int cApp::onChar(int character)
{
    if (character == 14) {
        s_backPressed = true;
    } else {
        s_backPressed = false;
        if (character == 27)
            s_backPressed = true;
    }
    return character;
}

void cApp::onVirtualKey(int) {}

void cApp::onWindowClose()
{
    askExit();
}

void cApp::askExit()
{
    sShell& s = shell();
    if (s.modalDialog)
        return;
    s.modalDialog = s.dialogFactory();
    if (s.modalDialog) {
        s.modalDialog->show(true);
        Engine::log("(II) Exit question shown.");
    }
}

bool cApp::shutdown()
{
    sShell& s = shell();
    if (Engine::iInput* input = Engine::iInput::getInstance()) {
        if (s.charHandlerInstalled) {
            input->removeCharHandler(&charThunk, nullptr);
            input->removeVirtualKeyHandler(&virtualKeyThunk, nullptr);
        }
    }
    if (Engine::iLogic* logic = Engine::iLogic::getInstance()) {
        logic->setMinimized(true);
        logic->setRenderCallback(nullptr);
        logic->setUpdateCallback(nullptr);
        logic->setPauseCallback(nullptr);
        logic->setReloadCallback(nullptr);
    }
    s.charHandlerInstalled = false;
    const double seconds = s.lastFrameTime - s.firstFrameTime;
    if (s.frames > 1 && seconds > 0.0)
        Engine::log("Ran %u frames in %.3f s (%.1f per second).", s.frames, seconds, double(s.frames - 1) / seconds);
    s.frames = 0;
    s.firstFrameTime = -1.0;
    if (iAppScreen* mission = s.screens[APP_MODE_MISSION].get())
        mission->beforePurge();
    // A running offer stamps the moment the game is left, saved with the rest.
    destroyOffers();
    saveGameState();
    if (s.state != STATE_START)
        purgeMode(s_mode);

    s.modalDialog.reset();
    for (int mode : {APP_MODE_SPLASH, APP_MODE_MISSION, APP_MODE_OPTIONS, APP_MODE_SHOP, APP_MODE_SELECTION,
                     APP_MODE_MAIN_MENU, APP_MODE_COMICS})
        s.screens[size_t(mode)].reset();
    s.purchases.reset();

    if (g_toolTip && s.gameState)
        s.gameState->removeProfileUser(g_toolTip);
    delete g_toolTip;
    g_toolTip = nullptr;
    s.perks.reset();
    delete g_towersHierarchy;
    g_towersHierarchy = nullptr;
    destroyTournament();
    s.addStars.reset();
    s.promoComics.reset();
    s.reminder.reset();
    s.prizeBoxControl.reset();
    s.notification.reset();
    s.gameState.reset();
    s.updater.reset();
    setProgressBar(nullptr);
    s.progressBar.reset();
    delete g_gameSoundManager;
    g_gameSoundManager = nullptr;
    s.prices.reset();
    s.supplies.reset();
    playMusic(nullptr);
    delete g_explodingManager;
    g_explodingManager = nullptr;
    cGameState::deleteProfile();
    resetScreenFade();
    gfxRenderer::destroyInstance();
    Engine::cScavenger::setNowFreeing(true);
    s.imageLoader.reset();
    if (auto* manager = dynamic_cast<Engine::cResourceManager*>(Engine::iResourceManager::getInstance()))
        manager->setDeviceResetCallback(nullptr);

    s.state = STATE_START;
    s_mode = APP_MODE_NONE;
    s.pointers.clear();
    s.consumed.fill(false);
    s.inputEnabled = true;
    s.achievements.clear();
    s.listeners.clear();
    s_backPressed = false;
    return true;
}

bool cApp::queryPointer(int index, Vector2* out)
{
    sShell& s = shell();
    if (!s.inputEnabled)
        return false;
    Engine::cInput* input = engineInput();
    const bool down = input && input->getTouchPosition(index, out);
    if (!s.pointers.count(index))
        s.pointers[index] = sPointer{down, true};
    return down;
}

bool cApp::isPointerDown(int index, Vector2* out)
{
    return queryPointer(index, out) && !isPointerConsumed(index);
}

bool cApp::isPointerChanged(int index)
{
    sShell& s = shell();
    if (!s.inputEnabled)
        return false;
    const auto it = s.pointers.find(index);
    if (it != s.pointers.end())
        return it->second.changed;
    const bool down = isPointerDown(index, nullptr);
    s.pointers[index] = sPointer{down, false};
    return false;
}

void cApp::consumePointer(int index)
{
    if (index < 0) {
        Engine::log("(WW) consumePointer: no pointer %d.", index);
        return;
    }
    shell().consumed[size_t(std::min(index, kConsumedFlags - 1))] = true;
}

bool cApp::isPointerConsumed(int index)
{
    if (index < 0)
        return false;
    return shell().consumed[size_t(std::min(index, kConsumedFlags - 1))];
}

bool cApp::isTouchDown()
{
    if (!shell().inputEnabled)
        return false;
    Engine::iInput* input = Engine::iInput::getInstance();
    return input && input->isTouchDown();
}

void cApp::setInputEnabled(bool enabled)
{
    shell().inputEnabled = enabled;
}

std::wstring cApp::getText(const std::string& key, const std::string& file)
{
    // Text lookups keep their document cached for the next lookup.
    Engine::iXML* document = acquireLayout(file);
    Engine::iXML* child = nullptr;
    if (!document || !document->getChild(key, child) || !child) {
        Engine::log("can't find text message %s / %s ", file.c_str(), key.c_str());
        return {};
    }
    const std::wstring& value = child->getAttribute("string");
    Engine::iStringManager* strings = Engine::iStringManager::getInstance();
    return strings ? strings->getString(value) : value;
}

void cApp::playMusic(const char* name)
{
    sShell& s = shell();
    Engine::cSoundManager* sound = Engine::cSoundManager::getInstance();
    if (!name) {
        s.currentMusic.clear();
        if (sound)
            sound->stopMusic();
        return;
    }
    if (s.currentMusic == name)
        return;
    s.currentMusic = name;
    if (!s.currentMusic.empty() && sound)
        sound->playMusic(s.currentMusic);
}

void cApp::setSoundPaused(bool paused)
{
    if (Engine::cSoundManager* sound = Engine::cSoundManager::getInstance())
        sound->setPaused(paused);
}

void cApp::releaseResource(Engine::iXML** node)
{
    releaseLayout(node);
}

void cApp::deleteSavedMission()
{
    deleteSavedGame();
}

bool cApp::hasBoughtStars()
{
    const cGameState* state = cGameState::getInstance();
    return state && state->getInt("buy_stars_count", 0) > 0;
}

std::string cApp::getBackupSummary()
{
    const cGameState* state = cGameState::getInstance();
    const cGameConfig* config = cGameConfig::getInstance();
    if (!state)
        return {};
    int64_t total = 0;
    readGameDocument("game/worlds.xml", [&](Engine::iXML& root) {
        Engine::iXML* worlds = nullptr;
        if (!root.getChild("worlds", worlds) || !worlds || !config)
            return;
        const int count = std::min(config->getWorldCount(), worlds->getChildCount());
        for (int i = 0; i < count; ++i) {
            const int number = config->getWorldNumber(i);
            std::string path;
            for (int k = 0; k < worlds->getChildCount(); ++k) {
                Engine::iXML* world = nullptr;
                uint32_t worldNumber = 0;
                if (!worlds->getChildAt(k, world) || !world || world->getAttribute("world_number").empty())
                    continue;
                if (Engine::stringToUInt(worldNumber, world->getAttribute("world_number")) == uint32_t(number)) {
                    Engine::stringToNarrow(path, world->getAttribute("path"));
                    break;
                }
            }
            if (path.empty())
                continue;
            readGameDocument(path, [&](Engine::iXML& level) {
                for (int mission = 0; mission < level.getChildCount(); ++mission) {
                    char key[64];
                    std::snprintf(key, sizeof key, "world_%d_mission_%d_score", number, mission);
                    total += state->getInt(key, 0);
                }
            });
        }
    });
    return "Missions: " + std::to_string(state->getInt("finish_missions_count", 0)) +
           ", Score: " + std::to_string(total);
}

void cApp::backupProfile(bool force)
{
    sShell& s = shell();
    if (!s_backupEnabled)
        return;
    const std::string summary = getBackupSummary();
    if (!force && summary == s.lastBackupSummary)
        return;
    s.lastBackupSummary = summary;
    Engine::log("runBackup %s", summary.c_str());
    if (Engine::iEngine* engine = Engine::iEngine::getInstance())
        engine->runBackup(summary);
}

void cApp::setOfflineStore(bool enabled)
{
    shell().offlineStore = enabled;
}

bool cApp::isOfflineStore()
{
    return shell().offlineStore;
}

std::string cApp::getPromocode()
{
    const cGameState* state = cGameState::getInstance();
    return state ? state->getString("promocode", "") : std::string();
}

cAddStarsDialog* cApp::getAddStarsDialog()
{
    return shell().addStars.get();
}

cPromoComics* cApp::getPromoComics()
{
    sShell& s = shell();
    // Made when the map first asks for it, not with the other screens at start-up.
    if (!s.promoComics)
        s.promoComics = std::make_unique<cPromoComics>();
    return s.promoComics.get();
}

cReminder* cApp::getReminder()
{
    return shell().reminder.get();
}

cNotification* cApp::getNotification()
{
    return shell().notification.get();
}

cTournamentNotificationQueue* cApp::getTournamentQueue()
{
    return shell().tournamentQueue.get();
}

cTutorialManager* cApp::getTutorialManager()
{
    const cGameState* state = cGameState::getInstance();
    return state ? state->getTutorialManager() : nullptr;
}

cPrizeBoxAdditionalContol* cApp::getPrizeBoxControl()
{
    return shell().prizeBoxControl.get();
}

std::string cApp::getAchievementName(int id)
{
    const auto& list = shell().achievements;
    const auto it = list.find(id);
    return it == list.end() ? std::string() : it->second;
}

uint32_t cApp::getCompletedAchievementsMask()
{
    uint32_t mask = 0;
    Engine::cAchievementsSystem* achievements = Engine::getAchievementsSystem();
    if (!achievements)
        return 0;
    for (const auto& [id, name] : shell().achievements)
        if (achievements->getProgress(name) >= 100)
            mask |= 1u << (uint32_t(id) & 31u);
    return mask;
}

void cApp::addListener(iAppListener* listener)
{
    shell().listeners.push_back(listener);
}

void cApp::removeListener(iAppListener* listener)
{
    shell().listeners.remove(listener);
}

// A listener may remove itself (or another) while it is told: the pass walks
// a copy of the list.
void cApp::notifyListenersFirst()
{
    const std::list<iAppListener*> listeners = shell().listeners;
    for (iAppListener* listener : listeners)
        if (listener)
            listener->onFirstNotification();
}

void cApp::notifyListenersSecond()
{
    const std::list<iAppListener*> listeners = shell().listeners;
    for (iAppListener* listener : listeners)
        if (listener)
            listener->onSecondNotification();
}

int cApp::getState()
{
    return shell().state;
}

iAppScreen* cApp::getScreen(int mode)
{
    return isValidMode(mode) ? shell().screens[size_t(mode)].get() : nullptr;
}

iAppDialog* cApp::getModalDialog()
{
    return shell().modalDialog.get();
}

const std::string& cApp::getCurrentMusic()
{
    return shell().currentMusic;
}

void cApp::setScreenFactory(tScreenFactory factory)
{
    shell().screenFactory = factory ? factory : &createAppScreen;
}

void cApp::setStartMode(tStartMode startMode)
{
    shell().startMode = std::move(startMode);
}

void cApp::setDialogFactory(tDialogFactory factory)
{
    shell().dialogFactory = factory ? factory : &createExitConfirmation;
}

void cApp::setPlayUrlFile(const std::string& path)
{
    shell().playUrlFile = path;
}

void cApp::setUrlOpener(tUrlOpener opener)
{
    shell().urlOpener = opener ? opener : &Engine::openUrl;
}
