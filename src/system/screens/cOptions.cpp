/*
 * Runs the options screen as a dialog with credits, confirmation and notice dialogs above it.
 * loadStep builds the widgets and fills them from the sound manager, game state and settings.
 * update gives control to an open upper dialog; with none open it applies the sliders, refreshes
 * the check box and passes clicks to onClick. Changed values go into the game state while the
 * screen runs, and unloadResources saves it. update returns true when the screen is to close,
 * which it also does when there was no layout to show.
 */
#include "cOptions.h"

#include "game/state/cGameState.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/widgets/cFacebookButton.h"
#include "system/widgets/cMailButton.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiCheckBox.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiSlider.h"
#include "system/widgets/guiText.h"

#include "social/socialLinks.h"

#include "cReportSystem.h"
#include "cSoundManager.h"
#include "iGraphics.h"
#include "iSettings.h"
#include "iXML.h"
#include "log.h"
#include "platformHelpers.h"
#include "textUtils.h"

#include <cmath>

namespace {

constexpr const char* kLayoutFile = "options/options.xml";
constexpr float kSyncSeconds = 0.2f;
// In slider units, of which the full range has 100.
constexpr float kMinChange = 1.0f;

bool hasChild(Engine::iXML* node, const char* name)
{
    Engine::iXML* found = nullptr;
    return node && node->getChild(name, found) && found;
}

void report(const char* event)
{
    if (Engine::cReportSystem* reports = Engine::getReportSystem())
        reports->logEvent(event);
}

void showSocialVariant(cFacebookButton* social)
{
    // Liking comes before posting when both are possible; variant 2 is for neither.
    social->setVariant(cFacebookButton::canLike() ? 0 : cFacebookButton::canPost() ? 1 : 2);
}

// Called only when a browser was started for the page.
void rememberPageOpened()
{
    if (cGameState* state = cGameState::getInstance())
        state->setInt("is_facebooked", 1);
}

bool fullscreenSetting()
{
    // Without a settings object the answer is false, meaning windowed.
    bool value = false;
    if (Engine::iSettings* settings = Engine::iSettings::getInstance())
        settings->getBool("graphics", "fullscreen", value);
    return value;
}

// The volumes the player hears: the sound manager's while it plays; without
// a sound device, the player's stored values, so the sliders do not lie.
float musicVolume()
{
    Engine::cSoundManager* sound = Engine::cSoundManager::getInstance();
    if (sound && sound->isInitialized())
        return sound->getMusicVolume();
    const cGameState* state = cGameState::getInstance();
    return state ? state->getFloat("Music", 0.5f) : 0.5f;
}

float soundVolume()
{
    Engine::cSoundManager* sound = Engine::cSoundManager::getInstance();
    if (sound && sound->isInitialized())
        return sound->getSoundVolume();
    const cGameState* state = cGameState::getInstance();
    return state ? state->getFloat("Sound", 0.5f) : 0.5f;
}

// The back key closes what is on top: a notice, the credits, the options.
bool takeBackRequest()
{
    if (!cApp::isBackRequested())
        return false;
    // Taking the request clears it, so one press closes one layer and does not reach the one
    // below.
    cApp::clearBackRequest();
    return true;
}

float unit(float sliderValue)
{
    // Brings the slider's 0 to 100 down to 0 to 1, with values outside held at the ends: 35 gives
    // 0.35, 120 gives 1.
    return std::fmin(1.0f, std::fmax(0.0f, sliderValue / 100.0f));
}

} // namespace

cOptions::cOptions(tWidgetMaker twitterButton) : m_twitterButton(twitterButton)
{
    m_document = acquireLayout(kLayoutFile);
    // A root with neither children nor attributes is treated like a file that did not open.
    if (!m_document || (m_document->getChildCount() == 0 && m_document->getAttributeCount() == 0)) {
        Engine::log("(EE) Can't open %s", kLayoutFile);
        releaseLayout(&m_document);
    }
}

cOptions::~cOptions()
{
    releaseLayout(&m_document);
}

void cOptions::prepareResources()
{
    setOnePerStep(false);
    setResourceFiles({kLayoutFile});
}

bool cOptions::loadStep()
{
    if (!cResourceLoader::loadStep())
        return false;
    m_syncTimer = 0;
    // Loading still reports success for an empty screen; the flag then makes the first update ask
    // to close it.
    m_empty = m_document == nullptr;
    if (m_empty) {
        Engine::log("(EE) Can't open %s", kLayoutFile);
        return true;
    }
    loadLayout(m_document);

    m_music = new guiSlider(ID_MUSIC, m_document, "slidermusic");
    m_music->setRange(0, 100);
    m_music->setValue(musicVolume() * 100.0f);
    // Read back from the slider rather than from the volume, so that anything setValue does to the
    // number is not taken for a move by the player.
    m_appliedMusic = m_music->getValue();
    m_widgets->add(m_music);

    m_sound = new guiSlider(ID_SOUND, m_document, "slidersound");
    m_sound->setRange(0, 100);
    m_sound->setValue(soundVolume() * 100.0f);
    m_appliedSound = m_sound->getValue();
    m_widgets->add(m_sound);

    auto* reset = new guiButton(ID_RESET, m_document, "btnreset");
    m_widgets->add(reset);
    // The button cannot be used while m_fromMission is set; its sprite is refreshed after the
    // state is known.
    reset->setEnabled(!m_fromMission);
    reset->updateSprite();

    m_widgets->add(new guiButton(ID_CREDITS, m_document, "btncredits"));
    m_widgets->add(new cMailButton(ID_TELL_A_FRIEND, m_document, "btntellafriend"));

    m_fullscreen = new guiCheckBox(ID_FULLSCREEN, m_document, "btnfullscreen");
    m_fullscreen->setState(fullscreenSetting());
    m_widgets->add(m_fullscreen);

    // This and the widgets below are optional in the layout, so the child is looked for before a
    // widget is built on it.
    if (hasChild(m_document, "btnfacebook")) {
        auto* social = new cFacebookButton(ID_FACEBOOK, m_document, "btnfacebook");
        m_widgets->add(social);
        social->setShareText(social->getBody().c_str());
        showSocialVariant(social);
    }
    // The maker comes from the constructor's caller. It may be null, and may itself return null,
    // in which case there is no such button.
    if (m_twitterButton && hasChild(m_document, "btntwitter"))
        if (guiObject* twitter = m_twitterButton(ID_TWITTER, m_document, "btntwitter"))
            m_widgets->add(twitter);
    if (hasChild(m_document, "gameversion")) {
        auto* version = new guiText(ID_VERSION, m_document, "gameversion");
        version->setText(Engine::fromUtf8(cApp::getVersion()));
        m_widgets->add(version);
    }
    if (hasChild(m_document, "btnuserid")) {
        auto* user = new guiButton(ID_USER_ID, m_document, "btnuserid");
        user->setCaptionText(Engine::fromUtf8(Engine::getPlatformName()), 0);
        m_widgets->add(user);
    }
    m_widgets->setOrigin(&m_position);

    m_confirmation = std::make_unique<cDialog>("options/confirmation.xml");
    // The callback is a plain function with a context pointer; it does the reset, while update
    // only closes the dialogs afterwards.
    m_confirmation->setLeftCallback(&cOptions::resetProgress, this);
    m_credits = std::make_unique<cDialog>("options/credits.xml");
    show(true);
    return true;
}

void cOptions::unloadResources()
{
    show(false);
    if (m_widgets)
        m_widgets->clear();
    // These point at widgets handed to m_widgets, so they are dropped together with its contents;
    // other methods test them for null.
    m_left = m_right = nullptr;
    m_music = m_sound = nullptr;
    m_fullscreen = nullptr;
    m_confirmation.reset();
    m_credits.reset();
    m_notice.reset();
    cDialog::m_loaded = false;
    cResourceLoader::unloadResources();
    // Writes out what was set on the state while the screen ran, such as the volumes.
    if (cGameState* state = cGameState::getInstance())
        state->save();
}

void cOptions::draw()
{
    cDialog::draw();
    if (!cDialog::m_loaded || !m_visible)
        return;
    // Drawn after the options themselves, and so above them, with the notice last.
    for (cDialog* dialog : {m_confirmation.get(), m_credits.get(), m_notice.get()})
        if (dialog)
            dialog->draw();
}

bool cOptions::update(float dt)
{
    if (m_empty)
        return true;
    if (m_credits && m_credits->isVisible()) {
        // The dialog is updated first; if it asks to close by itself, the back request is not
        // taken.
        if (m_credits->update(dt) || takeBackRequest())
            m_credits->show(false);
        return false;
    }
    if (m_confirmation && m_confirmation->isVisible()) {
        if (!m_confirmation->update(dt))
            return false;
        m_confirmation->show(false);
        // Result 1 closes the options together with the confirmation; any other answer returns to
        // them.
        return m_confirmation->getResult() == 1;
    }
    // A notice is created when needed and destroyed when closed, so its existence is what marks it
    // as open.
    if (m_notice) {
        if (m_notice->update(dt) || takeBackRequest())
            m_notice.reset();
        return false;
    }

    m_syncTimer -= dt;
    // The timer starts at 0, so the first update that gets here applies at once, and later ones
    // about five times a second. While an upper dialog is open the timer stands still.
    if (m_syncTimer <= 0.0f) {
        m_syncTimer = kSyncSeconds;
        applyVolumes();
        // The box follows the stored setting, so a mode changed by other means shows here shortly
        // afterwards.
        if (m_fullscreen)
            m_fullscreen->setState(fullscreenSetting());
    }
    // With no widget result to handle, the back key may close the options.
    if (!cDialog::update(dt))
        return takeBackRequest();
    const int id = getResult();
    if (id == ID_CLOSE)
        return true;
    onClick(id);
    return false;
}

void cOptions::applyVolumes()
{
    Engine::cSoundManager* sound = Engine::cSoundManager::getInstance();
    cGameState* state = cGameState::getInstance();
    // Compared with the last applied value, so slow movement adds up: from 50, a slider at 50.6 is
    // left alone, but at 51.2 it is applied as 0.512. A move of exactly 1 is not enough.
    if (m_music && std::fabs(m_music->getValue() - m_appliedMusic) > kMinChange) {
        m_appliedMusic = m_music->getValue();
        // Stored whether or not there is a sound manager, so the choice is kept without a sound
        // device.
        if (state)
            state->setFloat("Music", unit(m_appliedMusic));
        if (sound)
            sound->setMusicVolume(unit(m_appliedMusic));
    }
    if (m_sound && std::fabs(m_sound->getValue() - m_appliedSound) > kMinChange) {
        m_appliedSound = m_sound->getValue();
        if (state)
            state->setFloat("Sound", unit(m_appliedSound));
        if (sound)
            sound->setSoundVolume(unit(m_appliedSound));
    }
}

void cOptions::onClick(int id)
{
    switch (id) {
    case ID_RESET:
        report("tap_restart_in_options");
        // Nothing is reset yet; that waits for the confirmation's left button.
        if (m_confirmation)
            m_confirmation->show(true);
        break;
    case ID_FULLSCREEN: changeFullscreen(); break;
    case ID_TWITTER: cApp::hideBanner(); break;
    case ID_FACEBOOK:
        cApp::hideBanner();
        openGamePage();
        break;
    case ID_TELL_A_FRIEND:
        cApp::hideBanner();
        report("tap_tellafriend_in_options");
        break;
    case ID_CREDITS:
        report("tap_about_in_mainmenu");
        if (m_credits)
            m_credits->show(true);
        break;
    // Copies the same text the button shows as its caption.
    case ID_USER_ID: Engine::copyToClipboard(Engine::getPlatformName()); break;
    default: break;
    }
}

// The social button reports its press and its release: the page opens on
// the release that completes a click.
void cOptions::openGamePage()
{
    auto* social = dynamic_cast<cFacebookButton*>(m_widgets ? m_widgets->findById(ID_FACEBOOK) : nullptr);
    // A press alone ends here, as does a layout without the button.
    if (!social || !social->wasClicked())
        return;
    openFacebookPage(&rememberPageOpened);
    // The variant is chosen again, since what the button can offer may differ once the page has
    // been opened.
    showSocialVariant(social);
}

void cOptions::changeFullscreen()
{
    Engine::iGraphics* graphics = Engine::iGraphics::getInstance();
    // A missing graphics object takes the other branch too, leaving the setting and the mode as
    // they are.
    if (graphics && graphics->windowFitsDesktop()) {
        m_notice = std::make_unique<cDialog>("options/fullscreen_change.xml");
        m_notice->show(true);
        // Stored before the mode change is requested, because the request is not given the box's
        // state. Without a box, false is stored.
        if (Engine::iSettings* settings = Engine::iSettings::getInstance())
            settings->setBool("graphics", "fullscreen", m_fullscreen && m_fullscreen->getState());
        graphics->requestModeChange(true);
    } else {
        // Windowed, the game would not fit this desktop: it stays fullscreen.
        if (m_fullscreen)
            m_fullscreen->setState(true);
        m_notice = std::make_unique<cDialog>("options/fullscreen.xml");
        m_notice->show(true);
    }
}

// Runs as the confirmation's left callback and needs nothing from its context argument. The saved
// mission is deleted even when there is no game state to reset.
void cOptions::resetProgress(void*)
{
    // The mission in progress belongs to the progress being reset.
    cApp::deleteSavedMission();
    if (cGameState* state = cGameState::getInstance())
        state->resetProfile(true);
}
