/*
 * Runs the map as an application screen and hosts the world, mission and survival selectors on it.
 * After prepare, loadStep is repeated until it answers true; its last call builds the common
 * widgets and the selectors from one shared layout node and opens a first screen. From then on
 * switchScreen releases the selector being left and builds the next, while update passes a frame
 * from the modal views down to the active selector and then to the common buttons. The chosen
 * world travels between the selectors through the game state and the world selector's own
 * selection. unload takes everything down in a fixed order and saves the state.
 */
#include "cSelectionManager.h"

#include "menu/cPromoComics.h"

#include "cChristmasActionGreetingView.h"
#include "cWorldSelector.h"

#include "game/mission/savedGame.h"
#include "game/state/cGameState.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/state/profileKeys.h"
#include "game/tutorials/cTutorial.h"
#include "game/tutorials/cTutorialManager.h"
#include "game/world/cWorld.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/loading/cResourceLoader.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxSprite.h"
#include "shop/cBeginersDialog.h"
#include "shop/cPurchaseDispatcher.h"
#include "system/widgets/cDialog.h"
#include "system/widgets/cPageMarker.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"
#include "tournament/cSurvivalSelector.h"
#include "tournament/cTournamentEventManager.h"

#include "cReportSystem.h"
#include "cSoundManager.h"
#include "cSoundResource.h"
#include "converters.h"
#include "iResourceManager.h"
#include "iXML.h"
#include "log.h"

#include <exception>

// The lambdas look at the save file when they are called, not when the manager is made, so a save
// written or deleted later is seen. They stay in use until setSavedMission replaces them.
cSelectionManager::cSelectionManager()
    : m_saved{[] { return hasSavedGame(); }, [](int world, int mission) { return isSavedGameFor(world, mission); },
              [] { deleteSavedGame(); }}
{
}

cSelectionManager::~cSelectionManager()
{
    // The click sound and the layout are raw pointers that no member destructor gives back. After
    // an explicit unload this second one does not save again, because m_widgets is already null.
    unload();
}

void cSelectionManager::setSavedMission(cMissionSelector::sSavedMission saved)
{
    // The copy is kept because loadStep makes a new mission selector on each load and hands it
    // m_saved; a selector that already exists gets it at once.
    m_saved = std::move(saved);
    if (m_missions)
        m_missions->setSavedMission(m_saved);
}

void cSelectionManager::prepare()
{
    m_screen = SCREEN_NONE;
    // A loader left by an earlier prepare that no unload followed gives its resources back before
    // it is replaced.
    if (m_loader)
        m_loader->unloadResources();
    m_loader = std::make_unique<cResourceLoader>();
    m_loader->setResourceFiles({kLayout});
}

// Answers false while the loader still has steps to do, then does all the rest in one call and
// answers true. Without a prepare there is no loader, and the building starts at once.
bool cSelectionManager::loadStep()
{
    if (m_loader && !m_loader->loadStep())
        return false;
    // The exploding manager is a global shared with other code, so what it still holds is cleared
    // before the map's own effect is spawned.
    if (g_explodingManager) {
        g_explodingManager->clear();
        g_explodingManager->spawn("mission_selector_expl", nullptr, false);
    }
    m_screen = SCREEN_NONE;
    m_widgets = std::make_unique<guiManager>();
    // m_layout stands for one use of the document: a use kept from an earlier load is given back
    // before the pointer is overwritten.
    if (m_layout)
        releaseLayout(&m_layout);
    m_layout = acquireLayout(kLayout);
    // A missing or empty layout is only logged. The load still finishes, with the widgets and
    // selectors built from that node.
    if (!m_layout || m_layout->getChildCount() == 0)
        Engine::log("(EE) Selection screen: \"%s\" is missing or empty; the map shows nothing to choose.", kLayout);

    // The first argument is the id that m_widgets->update answers when the button is chosen; the
    // switch at the end of update relies on these ids.
    m_widgets->add(new guiButton(BTN_BACK, m_layout, "btnback"));
    m_widgets->add(new guiButton(BTN_SHOP, m_layout, "btnshop"));
    m_widgets->add(new guiButton(BTN_GREETING, m_layout, "btnchristmas"));
    m_worlds = std::make_unique<cWorldSelector>(m_layout);
    m_missions = std::make_unique<cMissionSelector>(m_layout);
    m_missions->setSavedMission(m_saved);
    m_survival = std::make_unique<cSurvivalSelector>(m_layout);
    m_survival->setSavedMission({m_saved.exists, m_saved.isFor, m_saved.remove});
    m_background = std::make_unique<gfxSprite>(m_layout, "background");

    // The sound of an earlier load goes first, since the assignment below would lose its pointer.
    releaseClickSound();
    Engine::iXML* sounds = nullptr;
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (m_layout && resources && m_layout->getChild("sounds", sounds) && sounds) {
        std::string path;
        Engine::stringToNarrow(path, sounds->getAttribute("click"));
        if (!path.empty()) {
            // A sound that cannot be loaded must not stop the map from opening. Both kinds of
            // exception are logged and m_clickSound stays null, which playClick takes as silence.
            try {
                m_clickSound = resources->getSound(path);
            } catch (const std::exception& error) {
                Engine::log("(EE) Selection screen sound '%s': %s", path.c_str(), error.what());
            } catch (const char* error) {
                Engine::log("(EE) Selection screen sound '%s': %s", path.c_str(), error);
            }
        }
    }

    m_greeting = std::make_unique<cChristmasActionGreetingView>();
    m_greeting->load();
    m_beginners.reset();
    if (cPurchaseDispatcher* store = cPurchaseDispatcher::getInstance()) {
        m_beginners = std::make_unique<cBeginersDialog>();
        store->addDelegate(m_beginners.get());
    }

    int requested = m_hasRequest ? m_requested : cApp::s_selectionPage;
    // openSurvival is called for its effect as well as its answer: it puts the tournament's world
    // into the game state before the survival screen is built.
    if (requested == SCREEN_SURVIVAL && !openSurvival())
        requested = SCREEN_WORLDS;
    // Only 1 to 3 can be opened. A request of 0 or 4, for example, becomes 1, as switchScreen
    // would build no selector for it.
    if (requested < SCREEN_WORLDS || requested > SCREEN_SURVIVAL) {
        Engine::log("(WW) Selection screen: screen %d cannot be opened here; the worlds instead.", requested);
        requested = SCREEN_WORLDS;
    }
    // m_screen was set to SCREEN_NONE above, so this call cannot end early as a switch to the
    // current screen and does build its selector.
    switchScreen(requested);
    // A supply kind unlocked since the last visit: the note points at the shop.
    const cGameState* state = cGameState::getInstance();
    if (state && state->getInt(getProfileKey(KEY_NEW_PACKS_SHOWN), 0) == 1)
        if (cTutorialManager* lessons = cApp::getTutorialManager())
            lessons->start(cTutorial::NEW_PACKS);
    return true;
}

void cSelectionManager::releaseClickSound()
{
    // release tells whether the object is to be deleted here; on false it is left alone. The
    // pointer is cleared in both cases, so a second call does nothing.
    if (m_clickSound && m_clickSound->release())
        delete m_clickSound;
    m_clickSound = nullptr;
}

void cSelectionManager::unload()
{
    // Noted before m_widgets is reset, because the decision to save at the end depends on it: a
    // manager that was never loaded, or is already unloaded, does not write the state.
    const bool loaded = m_widgets != nullptr;
    releaseClickSound();
    m_screen = SCREEN_NONE;
    if (m_worlds)
        m_worlds->release();
    if (m_missions)
        m_missions->release();
    if (m_survival)
        m_survival->release();
    m_greeting.reset();
    m_beginners.reset();
    m_widgets.reset();
    m_background.reset();
    // The selectors hold the layout's node: they go before it.
    m_missions.reset();
    m_worlds.reset();
    m_survival.reset();
    releaseLayout(&m_layout);
    // The textures go after everything drawn with them.
    if (m_loader) {
        m_loader->unloadResources();
        m_loader.reset();
    }
    if (cGameState* state = cGameState::getInstance(); state && loaded)
        state->save();
}

// Leaves the current selector, updates what depends on survival mode, then builds the new
// selector. The order matters: the mode and the upgrade tree are already those of the new screen
// when build runs.
void cSelectionManager::switchScreen(int screen)
{
    // Asking for the screen already shown rebuilds nothing.
    if (screen == m_screen)
        return;
    if (m_screen == SCREEN_WORLDS && m_worlds)
        m_worlds->release();
    else if (m_screen == SCREEN_MISSIONS && m_missions)
        m_missions->release();
    else if (m_screen == SCREEN_SURVIVAL && m_survival)
        m_survival->release();
    // Taken before m_screen is overwritten. Going from worlds to missions compares false with
    // false and keeps the upgrade tree; worlds to survival compares false with true and replaces
    // it, and so does leaving survival.
    const bool survivalBefore = m_screen == SCREEN_SURVIVAL;
    m_screen = screen;
    cGameState* state = cGameState::getInstance();
    if (state)
        state->setSurvivalMode(screen == SCREEN_SURVIVAL);
    // Survival runs have an upgrade tree of their own; the one made with the
    // screen's load is the campaign's, or the survival one after a run.
    if (g_towersHierarchy && survivalBefore != (screen == SCREEN_SURVIVAL) && m_widgets) {
        delete g_towersHierarchy;
        g_towersHierarchy = new cTowersHierarchy(screen == SCREEN_SURVIVAL);
    }
    if (screen == SCREEN_WORLDS && m_worlds) {
        m_worlds->build();
        Engine::log("(II) Map: the worlds are shown.");
    } else if (screen == SCREEN_MISSIONS && m_missions) {
        // The world selector has been released by now, but its release keeps the chosen world.
        // When the missions are the first screen after a load, that choice is the one its
        // constructor took from the game state.
        const int world = m_worlds ? m_worlds->getSelectedWorld() : (state ? state->m_world : 0);
        m_missions->build(world);
        Engine::log("(II) Map: the missions of world %d are shown.", cWorld::getWorldNumber(world));
    } else if (screen == SCREEN_SURVIVAL && m_survival) {
        m_survival->build();
        Engine::log("(II) Map: the survival screen is shown.");
    }
}

// On failure the state's world is left as it was; on success the caller still has to switch the
// screen.
bool cSelectionManager::openSurvival()
{
    cTournamentEventManager* manager = cTournamentEventManager::getInstance();
    cGameState* state = cGameState::getInstance();
    const int world = manager ? manager->getWorldIndex() : -1;
    if (!state || world < 0)
        return false;
    state->m_world = world;
    return true;
}

void cSelectionManager::playClick()
{
    if (m_clickSound)
        if (Engine::cSoundManager* sounds = Engine::cSoundManager::getInstance())
            sounds->playSoundResource(m_clickSound);
}

// Handles one frame from the top layer down, and a layer that is modal returns before the ones
// below it are updated. A result of 0 means that the map stays open.
int cSelectionManager::update(float dt)
{
    if (!m_widgets)
        return 0;
    if (m_greeting && m_greeting->isVisible()) {
        // Modal: nothing under it moves or takes input.
        m_greeting->update(dt);
        // A back press made while the greeting is up is dropped, so that it does not act on the
        // map once the greeting has closed.
        cApp::clearBackRequest();
        return 0;
    }
    if (cPromoComics* comics = m_screen == SCREEN_WORLDS ? cApp::getPromoComics() : nullptr; comics && comics->isVisible()) {
        // Modal as the greeting; the back key closes it as its close button does.
        if (cApp::isBackRequested()) {
            cApp::clearBackRequest();
            comics->show(false);
            return 0;
        }
        comics->update(dt);
        return 0;
    }
    if (m_beginners) {
        // Its countdown runs whether it shows or not.
        m_beginners->update(dt);
        if (m_beginners->isVisible()) {
            cApp::clearBackRequest();
            return 0;
        }
        // The offer waits while the resume question is open, so the two dialogs do not compete for
        // input. Showing it ends the frame, and the input of that frame reaches nothing below.
        if (m_beginners->isDue() && !(m_missions && m_missions->isAsking())) {
            m_beginners->show(true);
            return 0;
        }
    }
    if (g_explodingManager)
        g_explodingManager->update(dt);

    if (m_screen == SCREEN_WORLDS && m_worlds) {
        const int r = m_worlds->update(dt);
        if (r == cWorldSelector::RESULT_WORLD) {
            if (m_clickSound)
                if (Engine::cSoundManager* sounds = Engine::cSoundManager::getInstance())
                    sounds->playSoundResource(m_clickSound);
            switchScreen(SCREEN_MISSIONS);
        } else if (r == cWorldSelector::RESULT_SURVIVAL) {
            if (openSurvival()) {
                playClick();
                switchScreen(SCREEN_SURVIVAL);
            }
        } else if (r == cWorldSelector::RESULT_COMICS) {
            cApp::getPromoComics()->show(true);
            Engine::log("(II) Map: the promo comics are shown.");
        }
    } else if (m_screen == SCREEN_MISSIONS && m_missions) {
        if (m_missions->update(dt) == 1)
            return 3;
    } else if (m_screen == SCREEN_SURVIVAL && m_survival) {
        if (m_survival->update(dt) == 1) {
            playClick();
            return 3;
        }
        // While the survival screen has a confirmation open, the common buttons are not updated;
        // the resume question below holds them back in the same way.
        if (m_survival->getConfirmation())
            return 0;
    }
    if (m_missions && m_missions->isAsking())
        return 0;

    int c = m_widgets->update(dt);
    // The back key becomes a press of the back button when no button was chosen, so both follow
    // one path: from missions or survival to the worlds, and from the worlds out of the map.
    if (c == 0 && cApp::isBackRequested()) {
        cApp::clearBackRequest();
        c = BTN_BACK;
    }
    switch (c) {
    case BTN_BACK:
        if (m_screen == SCREEN_WORLDS)
            return 1;
        switchScreen(SCREEN_WORLDS);
        return 0;
    case BTN_SHOP:
        // The report only counts the tap. The shop opens without a report system too, and from the
        // survival screen no event is sent.
        if (Engine::cReportSystem* reports = Engine::getReportSystem()) {
            if (m_screen == SCREEN_WORLDS)
                reports->logEvent("tap_shop_in_worlds_list");
            else if (m_screen == SCREEN_MISSIONS)
                reports->logEvent("tap_shop_in_missions_list");
        }
        return 2;
    case BTN_GREETING:
        if (m_greeting)
            m_greeting->show(true);
        return 0;
    default: return 0;
    }
}

// Paints from back to front: background, effects, common buttons, the active selector, and last
// the views that can cover it.
void cSelectionManager::draw()
{
    if (m_background)
        m_background->draw();
    if (g_explodingManager)
        g_explodingManager->drawAll();
    if (m_widgets)
        m_widgets->draw();
    if (m_screen == SCREEN_WORLDS && m_worlds) {
        // The world selector's own draw covers the icons and their overlays only, so its page
        // marker, widgets and dialog are drawn here, on top of them.
        m_worlds->draw();
        if (cPageMarker* marker = m_worlds->getPageMarker())
            marker->draw();
        if (guiManager* widgets = m_worlds->getWidgets())
            widgets->draw();
        if (cDialog* overlay = m_worlds->getOverlay())
            overlay->draw();
    } else if (m_screen == SCREEN_MISSIONS && m_missions) {
        m_missions->draw();
    } else if (m_screen == SCREEN_SURVIVAL && m_survival) {
        m_survival->draw();
    }
    if (m_greeting)
        m_greeting->draw();
    if (m_beginners)
        m_beginners->draw();
    if (m_screen == SCREEN_WORLDS)
        if (cPromoComics* comics = cApp::getPromoComics(); comics->isVisible())
            comics->draw();
}

void cSelectionManager::onResourcesRestored()
{
    // The selectors and widgets exist only between a load and an unload, hence the null tests.
    if (m_worlds)
        m_worlds->reload();
    if (m_missions)
        m_missions->reload();
    if (m_survival)
        m_survival->reload();
    if (m_background)
        m_background->reload();
    if (m_widgets)
        m_widgets->reload();
}
