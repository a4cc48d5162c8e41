#pragma once

#include "game/mission/iHalloweenParts.h"
#include "game/mission/iMissionEditor.h"
#include "game/mission/iMissionOffers.h"
#include "game/mission/iNewYearView.h"
#include "game/mission/iSantaEffect.h"
#include "game/mission/iSurvivalOffer.h"
#include "game/towers/iTowersManagerHost.h"
#include "system/app/appScreens.h"

#include "Vector2.h"

#include <functional>
#include <memory>
#include <string>

class cBonusDialog;
class cBulletsManager;
class cCollectHeroTowers;
class cDialog;
class cDissolvingManager;
class cEmitter;
class cEnemyManager;
class cEntryPointMarkers;
class cHeroSlotsLesson;
class cFloatingText;
class cMissionHost;
class cPanZoom;
class cPrizeBoxButton;
class cTowerHost;
class cTowersManager;
class cTowersBar;
class cStatistic;
class cMissionNotices;
class cNextMission;
class cGameOver;
class cHelp;
class iTutorialHeroSlots;
class cInGameMenu;
class cNextAttack;
class cWaveInfoEffect;
class cWaveSplash;
class cResourceLoader;
class cWorld;
class gfxSprite;
class guiManager;

// The screen on which a mission is played. It owns everything of the
// running mission (world and waves, enemies, towers, projectiles, marks,
// display and dialogs), runs the mission's state machine every frame and
// advances the simulation in fixed steps while playing. Its update answers
// the shell's result code: 0 stay, 1 shop (and back), 2 shop before the next
// mission, 3 world and mission selection, 4 options, 5 survival list, 6 main
// menu.
//
// The screen stays built between missions; a new mission starts on it with
// startMissionAt. While built, getGame names it.
class cGame : public iAppScreen, public iTowersManagerHost {
public:
    // States of the mission.
    enum eState : int {
        STATE_PLAYING = 0,
        STATE_MENU = 1,
        STATE_WAVE_CLEARED = 2,
        STATE_NEXT_WAVE = 3,
        STATE_VICTORY = 4,
        STATE_COLLECTION_WON = 5,
        STATE_COLLECTION_LOST = 6,
        STATE_DEFEAT = 7,
        STATE_NEW_YEAR = 9,
        // A survival run's lives are gone: the survival offer is open.
        STATE_SURVIVAL_OVER = 10,
    };
    // End types of endMission.
    static constexpr int kEndWon = 4;
    static constexpr int kEndLost = 7;
    // The mission's layout files, preloaded in this order.
    static constexpr int kResourceFileCount = 17;
    static const char* const kResourceFiles[kResourceFileCount];
    // The Halloween evil's view, bubble, amenities and nasties.
    static constexpr const char* kHalloweenViewFile = "game/halloween_2013_complexity_selector_view.xml";

    cGame();
    ~cGame() override;
    cGame(const cGame&) = delete;
    cGame& operator=(const cGame&) = delete;

    // The screen while built (between its last load step and its unload).
    static cGame* getGame();

    // Screen operations.
    void prepare() override;
    bool loadStep() override;
    void unload() override;
    int update(float dt) override;
    void draw() override;
    void onPause(bool paused) override;
    void beforePurge() override { saveHeroSlots(); }

    // Builds the screen at once (what the last load step does).
    void build();
    bool isBuilt() const { return m_built; }

    void setPaused(bool on);
    bool applyPauseButton();
    void setSpeedUp(bool on);
    bool isPaused() const;
    bool isSpeedUp() const;

    bool startMission(int worldIndex, int mission);
    bool startMissionAt(int mission);
    bool startWave(int wave);
    void simulate(float dt);
    void endMission(int type);
    void showResult();
    void goToNextMission();
    void restartMission();
    void goToMainMenu();
    void goToMissionList();
    void goToSurvivalList();
    // The shop from the mission's dialogs, on its first page.
    void openShopAtFirstPage();
    void openOptions();
    // The help page over the in-game menu; its own button closes it.
    void openHelp();
    cHelp* getHelp() const { return m_help.get(); }
    void resume();
    void resumeCollection();
    void saveHeroSlots();
    void securityStrike();
    void giveAward(int id);
    void addRepairMoney(int amount) { m_waveRepairMoney += amount; }
    void onBonusStarArrived() { }
    // A dialog, the towers bar's tip or a confirmation holds the player's
    // attention: the tutorials wait.
    bool isBusy() const;
    // For the tutorials: the button glows and, when on, its hint (0 pause,
    // 7 speed-up) points at it, not blocking.
    void pointPauseButton(bool on);
    void pointSpeedUpButton(bool on);
    // The hero slots as the tutorials see them (null while there are none).
    iTutorialHeroSlots* getHeroSlots() const { return m_heroSlots; }
    void setHeroSlots(iTutorialHeroSlots* slots) { m_heroSlots = slots; }
    // towers built + money spent + units destroyed + money - start money.
    int getScore() const;

    int getState() const { return m_state; }
    int getResult() const { return m_result; }
    // The rating of the last won mission (2 bronze, 3 silver, 4 gold), 0 before.
    int getLastRating() const { return m_lastRating; }
    int getWaveRepairMoney() const { return m_waveRepairMoney; }
    bool isStrikeActive() const { return m_strikeActive; }
    float getStrikeRadius() const { return m_strikeRadius; }

    cWorld* getWorld() const { return m_world.get(); }
    cEnemyManager* getEnemyManager() const { return m_enemies.get(); }
    cBulletsManager* getBulletsManager() const { return m_bullets.get(); }
    cDissolvingManager* getDissolvings() const { return m_dissolvings.get(); }
    cPanZoom* getCamera() const { return m_camera.get(); }
    cEntryPointMarkers* getMarkers() const { return m_markers.get(); }
    cMissionHost* getHost() const { return m_host.get(); }
    guiManager* getHud() const { return m_hud.get(); }
    cDialog* getConfirmation() const { return m_confirmation.get(); }
    cDialog* getAllMissionsDialog() const { return m_allMissionsDialog.get(); }

    cTowersManager* getTowersManager() const { return m_towers.get(); }
    cTowersBar* getTowersBar() const { return m_towersBar.get(); }
    cStatistic* getPanel() const { return m_panel.get(); }
    cNextMission* getVictoryDialog() const { return m_victory.get(); }
    cGameOver* getDefeatDialog() const { return m_defeat.get(); }
    cInGameMenu* getInGameMenu() const { return m_menu.get(); }
    cNextAttack* getNextAttack() const { return m_nextAttack.get(); }
    cWaveInfoEffect* getWaveBanner() const { return m_waveBanner.get(); }
    // Prize boxes: dropped where a prize-box unit fell (a screen point),
    // they fly to the prize target, where each is credited.
    Vector2 getPrizeTarget() const;
    cPrizeBoxButton* addPrizeButton(const Vector2& screenPoint);
    bool noPrizePending() const;
    void notifyPrizeBox();
    void resetPrizeButtons();
    guiManager* getPrizeButtons() const { return m_prizeButtons.get(); }
    // The towers bar's place: a drag of a tower kind (1 bought with money, 2
    // a hero tower, 3 a hero tower in collection mode).
    void startTowerDrag(int kind, int dragKind);

    // What the towers manager asks of the screen.
    iTowerHost* getTowerHost() override;
    void askSellConfirmation() override;
    void askUpgradeForStars(int starsPrice, bool starsShort) override;
    void useResurrection() override;
    void openShop() override;
    // The hero slots, for the towers manager's hero drags.
    cHeroTowerProperties* getActiveHeroSlot() override;
    void releaseActiveHeroSlot() override;
    bool isOverHeroSlot(const Vector2& screenPoint) override;
    bool dropHeroTower(cTowerBase* tower, const Vector2& screenPoint) override;
    void refreshHeroSlots() override;
    cCollectHeroTowers* getCollectBanners() const { return m_collectBanners.get(); }
    void notifyAchievement(int kind) override { giveAward(kind); }
    // The upgrade or repair tutorial, the first time: the mission pauses and
    // the tutorial points at the tower.
    bool startTutorial(int id, cTowerBase* tower, cTowerInfo* panel) override;
    void reportEvent(const char* event, const char* key, const char* value) override;

    // The level editor laid over every mission started from now on, active
    // at the first start; F2 switches it off and on. Null removes it.
    void setEditorFactory(tMissionEditorFactory factory);
    iMissionEditor* getEditor() const { return m_editor.get(); }

    // The Halloween mission's evil, amenities and nasties; without them the
    // mission plays as any other.
    void setHalloweenParts(sHalloweenParts parts);
    iEvilView* getEvilView() const { return m_evilView.get(); }
    bool getEvilFlag() const { return m_evilFlag; }
    iMissionEffects* getAmenities() const { return m_amenities.get(); }
    iMissionEffects* getNasties() const { return m_nasties.get(); }
    void scaleCurrentWave(float healthFactor, float speedFactor);
    void scaleAndTintCurrentWave(float healthFactor, float speedFactor, uint32_t argb);
    void activateRandomAmenity();
    void activateRandomNasty();
    // After a saved mission whose evil was due: the evil comes for sure.
    void createEvilView();
    // What the front end makes for survival runs: the offer shown when the
    // lives are gone and the money panel's tracker. Without them a survival
    // run ends in the defeat dialog.
    void setSurvivalParts(sSurvivalParts parts) { m_survivalParts = std::move(parts); }
    iSurvivalOffer* getSurvivalOffer() const { return m_survivalOffer.get(); }
    // The offer's actions: resume with the offer's lives for its price (when
    // the stars cover it), or start the run again.
    bool acceptSurvivalOffer();
    void declineSurvivalOffer();
    // Money left + money spent + towers built + units destroyed.
    int getSurvivalScore() const;
    // One star per five waves cleared in this run.
    static int survivalStars(int wavesCleared) { return wavesCleared > 0 ? wavesCleared / 5 : 0; }

    // Tests and tools: the seed of survival waves.
    void setWorldSeedSource(std::function<int32_t()> source);

    // The timed offers and the winter feast, handed in by the application
    // (not owned; null: none). The New Year view is made at each mission start.
    void setOffers(iMissionOffers* offers) { m_offers = offers; }
    iMissionOffers* getOffers() const { return m_offers; }
    // A gift of the sleigh burst: the New Year view opens (once a mission).
    void showBonusDialog();
    // The sleigh comes once the world's eight prize boxes are collected and
    // no prize box is still on its way, once a world: an eighth box that
    // landed after its mission ended brings it in the world's next mission.
    void tryStartSantaEffect();
    iNewYearView* getNewYearView() const { return m_newYearView.get(); }
    // The bonus offer's question, open at most once a run while its condition holds.
    cBonusDialog* getBonusOffer() const { return m_bonusOffer.get(); }
    iSantaEffect* getSantaEffect() const { return m_santa.get(); }

private:
    void readLayout();
    void winMission(float dt);
    void rateMission(int& rating, int& starsGained);
    void openMissionsAfterWin();
    void awardWorldAchievements();
    void updateStrike(float dt);
    void handleHud(int id);
    void updateKeys();
    void updateCollection(float dt);
    void openConfirmation(const char* file, void (*left)(void*), void (*right)(void*));
    void clearMission();
    void sellSelected();
    void saveMission();
    int heroSlotsTotal() const;
    bool resumeSavedMission();
    void askRestart();
    void askLeaveToMainMenu();
    void askLeaveToMissionList();
    bool isDialogUp() const;
    void upgradeForStars();
    bool hasRunningEffects() const;
    // True while running effects may still hold the mission's next step.
    bool effectsHold(float dt);
    void pointButton(int id, int hint, bool on);
    void activateRandomEffect(iMissionEffects* effects, const char* list, const char* prefix);
    bool evilHoldsInput() const;
    void onNewYearViewClosed();
    void onBonusOfferAccepted();
    // The bonus offer's question: asked when due and the battle is free.
    bool updateBonusOffer(float dt);
    // The sleigh flies or the New Year view is open: the mission stands still.
    bool isFeastHolding(float dt);
    void openSurvivalOffer();
    void updateSurvivalOffer(float dt);

    bool m_built = false;
    bool m_loading = false;
    int m_state = STATE_PLAYING;
    int m_result = 0;
    int m_endType = 0;
    int m_lastRating = 0;
    int m_waveRepairMoney = 0;
    int m_prizeCount = 0;
    float m_zoomFactor = 1.0f;
    float m_initialZoom = 1.0f;
    float m_autorepairLeft = -1.0f, m_autorepairTime = 1.0f;
    float m_godHandLeft = -1.0f, m_godHandTime = 1.0f;
    float m_strikeMaxRadius = 900.0f, m_strikeSpeed = 600.0f, m_strikeRadius = 0.0f;
    float m_effectsWait = 0.0f;
    bool m_strikeActive = false, m_strikeResumeSpeedUp = false;
    bool m_collectionOpen = false;
    bool m_editorActiveAtStart = true;
    tMissionEditorFactory m_editorFactory;
    std::unique_ptr<iMissionEditor> m_editor;
    Vector2 m_overlayScale{1.0f, 1.0f};
    std::function<int32_t()> m_seedSource;
    iTutorialHeroSlots* m_heroSlots = nullptr;

    std::unique_ptr<cMissionHost> m_host;
    std::unique_ptr<cWorld> m_world;
    std::unique_ptr<cPanZoom> m_camera;
    std::unique_ptr<cEntryPointMarkers> m_markers;
    std::unique_ptr<cDissolvingManager> m_dissolvings;
    std::unique_ptr<cTowerHost> m_towerHost;
    std::unique_ptr<cBulletsManager> m_bullets;
    std::unique_ptr<cEnemyManager> m_enemies;
    std::unique_ptr<cTowersManager> m_towers;
    std::unique_ptr<cTowersBar> m_towersBar;
    std::unique_ptr<cStatistic> m_panel;
    std::unique_ptr<cMissionNotices> m_notices;
    std::unique_ptr<cNextMission> m_victory;
    std::unique_ptr<cGameOver> m_defeat;
    std::unique_ptr<cCollectHeroTowers> m_collectBanners;
    std::unique_ptr<cHeroSlotsLesson> m_heroSlotsLesson;
    std::unique_ptr<cInGameMenu> m_menu;
    std::unique_ptr<cNextAttack> m_nextAttack;
    std::unique_ptr<cWaveInfoEffect> m_waveBanner;
    std::unique_ptr<cWaveSplash> m_hardSign;
    std::unique_ptr<cResourceLoader> m_loader;
    std::unique_ptr<cFloatingText> m_floating;
    std::unique_ptr<gfxSprite> m_overlay;
    std::unique_ptr<guiManager> m_hud;
    std::unique_ptr<guiManager> m_prizeButtons;
    std::unique_ptr<cDialog> m_confirmation;
    std::unique_ptr<cDialog> m_allMissionsDialog;
    std::unique_ptr<cHelp> m_help;
    std::unique_ptr<cEmitter> m_weather; // taken out of the effects manager: ours alone
    sHalloweenParts m_halloweenParts;
    bool m_evilFlag = false;
    std::unique_ptr<iEvilView> m_evilView;
    std::unique_ptr<iMissionEffects> m_amenities;
    std::unique_ptr<iMissionEffects> m_nasties;
    iMissionOffers* m_offers = nullptr;
    std::unique_ptr<cBonusDialog> m_bonusOffer;
    bool m_bonusOfferAsked = false;
    std::unique_ptr<iNewYearView> m_newYearView;
    std::unique_ptr<iSantaEffect> m_santa;
    bool m_sleighCame = false; // the sleigh was asked for in this mission
    bool m_newYearDone = false;
    sSurvivalParts m_survivalParts;
    std::unique_ptr<iSurvivalOffer> m_survivalOffer;
    int m_survivalStarsCredited = 0; // stars of this run already paid
};
