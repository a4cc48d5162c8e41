#pragma once

#include "system/app/appScreens.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class cAchievements;
class cAwards;
class cBackground;
class cCreateProfile;
class cCredits;
class cMessageBox;
class cProfiles;
class cResourceLoader;
class gfxFont;
class gfxSprite;
class guiImage;
class guiManager;

// The main menu (application mode 1): background and logo, the buttons to
// the credits, options, play, players, achievements and exit, and the
// dialogs it opens over itself. It keeps a player-creation dialog open while
// no player exists, and its first frames of a run without a stored
// performance level measure the frame rate to choose one.
//
// update answers 0 to stay, 1 for the options screen, 2 to play.
class cMainMenu : public iAppScreen {
public:
    enum : int {
        BTN_CREDITS = 1,
        BTN_OPTIONS = 2,
        BTN_PLAY = 3,
        BTN_PROFILES = 7,
        BTN_ACHIEVEMENTS = 8,
        BTN_EXIT = 9,
    };

    // The frame-rate probe's clock: ticks and ticks per second. Tests give
    // their own; the default is the monotonic clock in nanoseconds.
    using tCounter = uint64_t (*)();
    static void setCounter(tCounter counter, uint64_t frequency);
    // Told of each gift announced when the server's message box closes
    // (kind 28 and the stars); the default logs it.
    using tGiftAnnouncer = std::function<void(int kind, int value)>;
    static void setGiftAnnouncer(tGiftAnnouncer announcer);

    cMainMenu();
    ~cMainMenu() override;

    void prepare() override;
    bool loadStep() override;
    void unload() override;
    int update(float dt) override;
    void draw() override;

    // Makes the first player when the players' file does not exist yet.
    void createDefaultProfile();
    // A server reply with a message for the player and gifts (see
    // serverMessages.h); needs a game state.
    void onServerMessages(const std::vector<char>& body);

    bool isLoaded() const { return m_widgets != nullptr; }
    guiManager* getWidgets() const { return m_widgets.get(); }
    cCredits* getCredits() const { return m_credits.get(); }
    cAwards* getAwards() const { return m_awards.get(); }
    cProfiles* getProfiles() const { return m_profiles.get(); }
    cCreateProfile* getCreateProfile() const { return m_createProfile.get(); }
    cAchievements* getAchievements() const { return m_achievements.get(); }
    cMessageBox* getMessageBox() const { return m_messageBox.get(); }
    const std::wstring& getDefaultProfileName() const { return m_defaultProfileName; }
    bool isProbing() const { return m_probeFrame >= 0; }
    // The preload of the textures named by the menu's layouts, between
    // prepare and unload; null outside.
    const cResourceLoader* getLoader() const { return m_loader.get(); }

private:
    void build();
    void runProbe();
    void announceGifts();
    bool isCovered() const;
    int onClick(int id);

    // Made by prepare: the loading bar it follows exists only once the
    // shell has started.
    std::unique_ptr<cResourceLoader> m_loader;
    std::unique_ptr<cBackground> m_background;
    std::unique_ptr<cBackground> m_topLayer;
    std::unique_ptr<guiImage> m_backgroundImage;
    std::unique_ptr<guiManager> m_widgets;
    std::unique_ptr<gfxSprite> m_logo;
    std::unique_ptr<gfxSprite> m_logoText;
    std::unique_ptr<gfxFont> m_logoText2;
    std::unique_ptr<cAwards> m_awards;
    std::unique_ptr<cCredits> m_credits;
    std::unique_ptr<cProfiles> m_profiles;
    std::unique_ptr<cCreateProfile> m_createProfile;
    std::unique_ptr<cAchievements> m_achievements;
    std::unique_ptr<cMessageBox> m_messageBox;
    std::wstring m_defaultProfileName = L"Player";
    int m_probeFrame = 0;
    uint64_t m_probeStart = 0;
    std::string m_pendingGifts;
};

// The menu's music: stored by the main menu from its layout and played
// again when something that stopped it (the promo comics) closes.
void setMenuMusic(const std::string& path);
void playMenuMusic();
