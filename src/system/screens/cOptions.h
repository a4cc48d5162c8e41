#pragma once

#include "system/loading/cResourceLoader.h"
#include "system/widgets/cDialog.h"

#include <memory>

namespace Engine {
class iXML;
}
class guiCheckBox;
class guiObject;
class guiSlider;

// The options: music and sound volume sliders, the fullscreen box, the
// reset of the player's progress (with its confirmation), the credits, a
// tell-a-friend button, an optional social button and the game's version.
// It opens over the main menu or a running mission without unloading the
// screen below, and closes back to it (the shell keeps where to return).
//
// Widget ids: 1 close (the dialog's left button), 100 music, 101 sound,
// 102 reset, 103 fullscreen, 104 Twitter button (it tweets by itself),
// 105 social button (opens the game's page, remembered in "is_facebooked"),
// 107 tell a friend,
// 108 credits, 110 user id, 111 version. Volume changes reach the profile
// and the sound manager at most five times a second and only when they
// move by more than 1 on the 0..100 scale. The back key closes the notice
// or the credits on top, else the options (the confirmation takes it as
// its "no").
class cOptions : public cDialog, public cResourceLoader {
public:
    enum eId : int {
        ID_CLOSE = 1,
        ID_MUSIC = 100,
        ID_SOUND = 101,
        ID_RESET = 102,
        ID_FULLSCREEN = 103,
        ID_TWITTER = 104,
        ID_FACEBOOK = 105,
        ID_TELL_A_FRIEND = 107,
        ID_CREDITS = 108,
        ID_USER_ID = 110,
        ID_VERSION = 111,
    };

    // The front end's Twitter button, built from the layout's child by the
    // one who puts the program together; null leaves it out.
    using tWidgetMaker = guiObject* (*)(int id, Engine::iXML* layout, const char* child);

    explicit cOptions(tWidgetMaker twitterButton = nullptr);
    ~cOptions() override;

    void prepareResources() override;
    // Preloads the layout's pictures and builds the screen in one step.
    bool loadStep() override;
    // Takes the widgets and dialogs down and saves the player's state.
    void unloadResources() override;

    void draw() override;
    // True when the options are to close.
    bool update(float dt) override;

    // Set by the shell before it loads the screen: over a running mission
    // the progress cannot be reset.
    void setOpenedFromMission(bool fromMission) { m_fromMission = fromMission; }
    bool isOpenedFromMission() const { return m_fromMission; }

    guiSlider* getMusicSlider() const { return m_music; }
    guiSlider* getSoundSlider() const { return m_sound; }
    guiCheckBox* getFullscreenBox() const { return m_fullscreen; }
    cDialog* getConfirmation() const { return m_confirmation.get(); }
    cDialog* getCredits() const { return m_credits.get(); }
    // The notice after a click on the fullscreen box, while it is shown.
    cDialog* getNotice() const { return m_notice.get(); }

private:
    static void resetProgress(void* self);
    void applyVolumes();
    void onClick(int id);
    void openGamePage();
    void changeFullscreen();

    tWidgetMaker m_twitterButton = nullptr;
    Engine::iXML* m_document = nullptr;
    bool m_fromMission = false;
    // The layout never opened: the screen closes at once rather than trap the player.
    bool m_empty = false;
    float m_syncTimer = 0;
    float m_appliedMusic = 50.0f;
    float m_appliedSound = 50.0f;
    guiSlider* m_music = nullptr;        // owned by the widget manager
    guiSlider* m_sound = nullptr;        // owned by the widget manager
    guiCheckBox* m_fullscreen = nullptr; // owned by the widget manager
    std::unique_ptr<cDialog> m_confirmation;
    std::unique_ptr<cDialog> m_credits;
    std::unique_ptr<cDialog> m_notice;
};
