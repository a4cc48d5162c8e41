#pragma once

#include "appScreens.h"

#include "Vector2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Engine {
class iXML;
}
class cAddStarsDialog;
class cPromoComics;
class cReminder;
class cTournamentNotificationQueue;
class cNotification;
class cPrizeBoxAdditionalContol;
class cTutorialManager;

// Two parameterless notifications that code registers for with the shell.
class iAppListener {
public:
    virtual ~iAppListener() = default;
    virtual void onFirstNotification() = 0;
    virtual void onSecondNotification() = 0;
};

// The application shell: the engine's callbacks, the seven screen modes and
// their loading state, the per-frame pointer model every widget hit test
// rests on, the back request, localised texts and the exit confirmation.
// All state is file-level and exists once; the engine reaches it only
// through the callbacks cApp::init registers.
class cApp {
public:
    virtual ~cApp() = default;

    // Application states.
    enum eState : int { STATE_START = 0, STATE_RUNNING = 1, STATE_LOADING = 2, STATE_FADING = 3 };

    // Engine callbacks.
    static bool init();
    static bool shutdown();
    static void render();
    static void update(float dt);
    static void onPause(bool paused);
    static void onReloadProfile();
    static int onChar(int character);
    static void onVirtualKey(int virtualKey);
    // Restores every cached resource behind the loading bar, one a frame;
    // the screens' onResourcesRestored follows the last one.
    static void onDeviceReset();
    // True while that restore runs (nothing else is updated or drawn).
    static bool isRestoring();
    // The window's close button: asks the player.
    static void onWindowClose();

    // Mode control.
    static void setMode(int mode, bool purge);
    static void purgeMode(int mode);
    static void createScreens();
    static void updateState();
    // The game sound manager, perks and the particle manager, once (the splash asks while it shows).
    static void createGameSingletons();
    // The particle manager made again for the current performance level.
    static void resetExplodingManager();
    // The player's game state: loaded unless this is the first launch, then saved.
    static void createGameState();
    static void initRenderer();
    static void resetRenderer();

    // Pointer model. Pointer 0 is the mouse; a pointer consumed in a frame
    // counts as released for everything updated after it in that frame.
    static bool queryPointer(int index, Vector2* out);
    static bool isPointerDown(int index, Vector2* out);
    static bool isPointerChanged(int index);
    // Indexes of 9 and above share the last flag; negative ones are refused.
    static void consumePointer(int index);
    static bool isPointerConsumed(int index);
    static bool isTouchDown();
    static void setInputEnabled(bool enabled);

    // Services.
    // The "string" attribute of the child `key` of a layout file, localised;
    // empty (and logged) when missing.
    static std::wstring getText(const std::string& key, const std::string& file);
    // Opens the exit question unless a modal dialog is open.
    static void askExit();
    // Null stops the music; the current name again does nothing.
    static void playMusic(const char* name);
    static void setSoundPaused(bool paused);
    static void showBanner() {}
    static void hideBanner() {}
    // Gives a one-off layout document back (see layoutDocuments.h) and clears
    // the pointer.
    static void releaseResource(Engine::iXML** node);
    // Deletes the player's saved mission (the options' reset of progress).
    static void deleteSavedMission();
    static bool hasBoughtStars();
    static std::string getBackupSummary();
    static void backupProfile(bool force);
    static std::string getPromocode();
    static bool hasPromocode() { return !getPromocode().empty(); }
    static int getPromocodeBonusPercent() { return 30; }
    // The star shop and the beginner's pack over the engine's own store,
    // which takes no payment (--offline-store); set before the first update.
    static void setOfflineStore(bool enabled);
    static bool isOfflineStore();
    static const char* getVersion() { return "1.0"; }
    static uint32_t getAllAchievementsMask() { return 0x780FFFFFu; }
    static uint32_t getCompletedAchievementsMask();
    // The achievement announcements of the current game state; null
    // without one.
    static cNotification* getNotification();
    // The tournament's news on their way to the player (null before the
    // game state exists).
    static cTournamentNotificationQueue* getTournamentQueue();
    // The prize-box reveal drawn into announcements; null without a game state.
    static cPrizeBoxAdditionalContol* getPrizeBoxControl();
    // The tutorials of the current game state; null without one.
    static cTutorialManager* getTutorialManager();
    // The stars announcement drawn over every screen, and the daily reward
    // that opens it; null before the game state exists.
    static cAddStarsDialog* getAddStarsDialog();
    static cReminder* getReminder();
    // The promo comics that a comics world on the map opens, made on demand.
    static cPromoComics* getPromoComics();
    // The name the achievements system knows achievement `id` by (from
    // "common/notifications.xml"), empty when the list has no such id.
    static std::string getAchievementName(int id);
    static void notifyGameStateFlag(bool) {}
    static void addListener(iAppListener* listener);
    static void removeListener(iAppListener* listener);
    static void notifyListenersFirst();
    static void notifyListenersSecond();

    static bool isBackRequested() { return s_backPressed; }
    static void clearBackRequest() { s_backPressed = false; }
    static int getState();
    static iAppScreen* getScreen(int mode);
    static iAppDialog* getModalDialog();
    static const std::string& getCurrentMusic();

    // Where screens and the exit question come from (tests put their own).
    using tScreenFactory = std::unique_ptr<iAppScreen> (*)(int mode);
    using tDialogFactory = std::unique_ptr<iAppDialog> (*)();
    static void setScreenFactory(tScreenFactory factory);
    // Which mode the game opens on once its screens exist (the splash
    // without one); a negative answer ends the program there.
    using tStartMode = std::function<int()>;
    static void setStartMode(tStartMode startMode);
    static void setDialogFactory(tDialogFactory factory);
    // The file the exit confirmation opens the first line of (default
    // "play.url" in the working directory).
    static void setPlayUrlFile(const std::string& path);
    // What opens the play link (default Engine::openUrl, which opens only
    // web addresses and never through a shell).
    using tUrlOpener = bool (*)(const std::string& url);
    static void setUrlOpener(tUrlOpener opener);

    // Plain state read and written by the screens.
    static int s_mode;
    static bool s_backPressed;
    static bool s_backupEnabled;
    static bool s_particleRebuildRequest;
    static int s_selectionPage;     // 1 worlds, 2 missions, 3 survival
    static int s_shopReturnMode;
    // The mission asks for the shop's continue button (before its next mission).
    static bool s_shopShowContinue;
    static int s_optionsReturnMode;
};
