/*
 * Runs the main menu screen: prepare queues the textures, loadStep loads them and then calls
 * build, and draw and update run per frame until unload. Dialogs lie over the menu and take its
 * input: update serves the first open one and returns, so the menu's own buttons react only when
 * none is open. The result of update tells the caller where to go. Drawing also drives a short
 * frame-rate probe that sets the performance level. Music path, probe counter and gift announcer
 * are shared outside the menu object.
 */
#include "cMainMenu.h"

#include "cAchievements.h"
#include "cAwards.h"
#include "cCreateProfile.h"
#include "cCredits.h"
#include "cProfiles.h"
#include "menuText.h"
#include "performanceProbe.h"
#include "serverMessages.h"

#include "game/state/cGameState.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/effects/cBackground.h"
#include "system/loading/cResourceLoader.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxFont.h"
#include "system/render/gfxSprite.h"
#include "system/render/renderSettings.h"
#include "system/widgets/cMessageBox.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiImage.h"
#include "system/widgets/guiManager.h"

#include "cProfile.h"
#include "cReportSystem.h"
#include "cSettings.h"
#include "iSettings.h"
#include "iXML.h"
#include "log.h"
#include "platformHelpers.h"
#include "settingNumbers.h"
#include "textUtils.h"

#include <chrono>

namespace {

constexpr const char* kLayout = "mainmenu/mainmenu.xml";
constexpr const char* kPreloads[] = {"mainmenu/mainmenu.xml", "mainmenu/awards.xml", "mainmenu/credits.xml"};
constexpr int kGiftNotification = 28;
// The probe times the frames drawn between these counts, once the first
// frames of the menu (loading hiccups) are behind it.
constexpr int kProbeStartFrame = 15;
// From 15 to 19 the probe spans 4 frames.
constexpr int kProbeEndFrame = 19;

uint64_t steadyNanoseconds()
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Kept apart from cMainMenu so that the values can be set before a menu exists and stay when it is
// destroyed.
struct sMenuShared {
    cMainMenu::tCounter counter = &steadyNanoseconds;
    uint64_t frequency = 1000000000u;
    cMainMenu::tGiftAnnouncer announcer;
    std::string music;
};

sMenuShared& shared()
{
    static sMenuShared s;
    return s;
}

void logEvent(const char* name)
{
    if (Engine::cReportSystem* reports = Engine::getReportSystem())
        reports->logEvent(name);
}

// The platform's store hook of the preload; nothing to do on this platform.
bool runStoreHook(const char*) { return false; }

} // namespace

void setMenuMusic(const std::string& path) { shared().music = path; }

void playMenuMusic()
{
    // Does nothing until a path has been set.
    if (!shared().music.empty())
        cApp::playMusic(shared().music.c_str());
}

void cMainMenu::setCounter(tCounter counter, uint64_t frequency)
{
    // A null counter brings back the steady clock, and the frequency passed with it is ignored:
    // counter and frequency must match, or the measured time would be wrong.
    shared().counter = counter ? counter : &steadyNanoseconds;
    shared().frequency = counter ? frequency : 1000000000u;
}

void cMainMenu::setGiftAnnouncer(tGiftAnnouncer announcer) { shared().announcer = std::move(announcer); }

cMainMenu::cMainMenu()
{
    // The default -1 stands for "not measured yet". A stored level is applied at once and the
    // probe is switched off by the negative frame number.
    const int level = Engine::readSetting(Engine::settingNumbers::kPerformance, -1);
    if (level >= 0) {
        setPerformanceLevel(level);
        m_probeFrame = -1;
    }
}

cMainMenu::~cMainMenu() { unload(); }

void cMainMenu::prepare()
{
    // A fast machine loads the menu's few textures in one frame.
    const bool fast = Engine::getMaxFloat() > 3.2f && s_performanceLevel > PERFOMANCE_LOW;
    // A loader left from an earlier prepare gives up its resources before it is replaced.
    if (m_loader)
        m_loader->unloadResources();
    m_loader = std::make_unique<cResourceLoader>();
    m_loader->setOnePerStep(!fast);
    m_loader->setResourceFiles(kPreloads, unsigned(std::size(kPreloads)));
    if (!runStoreHook("korvend") && !cApp::hasBoughtStars())
        runStoreHook(nullptr);
}

// Returns false while textures are still loading. In the call that finishes them it goes on to
// build the screen and returns true; without a loader it builds at once. A further call would
// build again.
bool cMainMenu::loadStep()
{
    if (m_loader && !m_loader->loadStep())
        return false;
    build();
    return true;
}

void cMainMenu::build()
{
    m_background = std::make_unique<cBackground>();
    m_topLayer = std::make_unique<cBackground>();
    // Made even when the layout is missing, because update does nothing without it and the dialogs
    // would then never run.
    m_widgets = std::make_unique<guiManager>();
    Engine::iXML* layout = acquireLayout(kLayout);
    if (layout && (layout->getChildCount() > 0 || layout->getAttributeCount() > 0)) {
        const Vector2 origin;
        m_background->load(layout, &origin, true);
        Engine::iXML* node = nullptr;
        if (layout->getChild("music", node) && node) {
            setMenuMusic(attributeWord(node, "path"));
            playMenuMusic();
        }
        node = nullptr;
        if (layout->getChild("defaultprofilename", node) && node) {
            // The attribute goes through localizeText, and the result is the name
            // createDefaultProfile uses at the end of build.
            m_defaultProfileName = node->getAttribute("string");
            m_defaultProfileName = localizeText(m_defaultProfileName);
        }
        node = nullptr;
        if (layout->getChild("particlesontop", node) && node)
            m_topLayer->load(node, &origin, true);
        m_logo = std::make_unique<gfxSprite>(layout, "logo");
        m_logoText = std::make_unique<gfxSprite>(layout, "logo_text");
        node = nullptr;
        if (layout->getChild("logo_text2", node) && node)
            m_logoText2 = std::make_unique<gfxFont>(node);
        m_backgroundImage = std::make_unique<guiImage>(0, layout, "background");

        // The credits button is optional and added only if the layout has its node; the others are
        // added without that test.
        node = nullptr;
        if (layout->getChild("btncredits", node) && node)
            m_widgets->add(new guiButton(BTN_CREDITS, layout, "btncredits"));
        m_widgets->add(new guiButton(BTN_OPTIONS, layout, "btnoptions"));
        m_widgets->add(new guiButton(BTN_PLAY, layout, "btnplay"));
        m_widgets->add(new guiButton(BTN_PROFILES, layout, "btnprofiles"));
        m_widgets->add(new guiButton(BTN_EXIT, layout, "btnexit"));
        m_widgets->add(new guiButton(BTN_ACHIEVEMENTS, layout, "btnachievements"));
        m_widgets->show();
    } else {
        Engine::log("(EE) Main menu layout '%s' not found or empty: the menu has no buttons.", kLayout);
    }
    releaseLayout(&layout);

    m_awards = std::make_unique<cAwards>();
    m_credits = std::make_unique<cCredits>();
    createDefaultProfile();
}

// Also run by the destructor, so it must bear being called twice: the resets do nothing on empty
// pointers. Afterwards m_widgets is null and update returns 0.
void cMainMenu::unload()
{
    m_credits.reset();
    m_awards.reset();
    if (m_widgets)
        m_widgets->hide();
    m_widgets.reset();
    m_logo.reset();
    m_logoText.reset();
    m_logoText2.reset();
    m_background.reset();
    m_topLayer.reset();
    m_backgroundImage.reset();
    m_achievements.reset();
    m_profiles.reset();
    m_createProfile.reset();
    m_messageBox.reset();
    // The textures go after everything drawn with them.
    if (m_loader) {
        m_loader->unloadResources();
        m_loader.reset();
    }
}

void cMainMenu::createDefaultProfile()
{
    cGameState* state = cGameState::getInstance();
    // Past the first launch the player is left alone, so the calls from build and from the closing
    // profiles dialog change nothing then.
    if (!state || !state->isFirstLaunch())
        return;
    // A store without its file (written on its first save) is kept: making a
    // second store would throw, and the player in it is the one playing.
    if (!Engine::cProfile::getInstance()) {
        // The pointer is not kept here: the menu reaches the store through
        // cProfile::getInstance().
        new Engine::cProfile(m_defaultProfileName);
        state->newProfile();
        state->m_complexity = 0;
    }
    state->save();
}

// The achievements dialog is not counted here; draw tests it separately.
bool cMainMenu::isCovered() const
{
    return (m_awards && m_awards->isVisible()) || (m_credits && m_credits->isVisible()) || m_profiles ||
        m_createProfile;
}

// Called once per draw, with m_probeFrame as the frame count. The counter is read at frame 15 and
// again at 19, and a negative count means the probe is off or done.
void cMainMenu::runProbe()
{
    if (m_probeFrame < 0)
        return;
    if (m_probeFrame == kProbeStartFrame) {
        m_probeStart = shared().counter();
    } else if (m_probeFrame >= kProbeEndFrame) {
        const uint64_t end = shared().counter();
        // Switched off before the result is known, so a failed measurement is not repeated by this
        // menu. Nothing is saved in that case.
        m_probeFrame = -1;
        int level = s_performanceLevel;
        const int before = s_performanceLevel;
        if (!measurePerformanceLevel(kProbeEndFrame - kProbeStartFrame, m_probeStart, end, shared().frequency,
                                     level)) {
            Engine::log("(WW) The frame-rate probe measured no time; %s kept.", getPerformanceLevelName(before));
            return;
        }
        setPerformanceLevel(level);
        // setInt changes the settings object; the file is written only when that object is a
        // cSettings.
        if (Engine::iSettings* settings = Engine::iSettings::getInstance()) {
            settings->setInt(Engine::settingNumbers::kPerformance.section, Engine::settingNumbers::kPerformance.key,
                             level);
            if (auto* file = dynamic_cast<Engine::cSettings*>(settings))
                file->save();
        }
        // Particles are rebuilt only if the measured level differs from the one they were made
        // for.
        if (level != before)
            cApp::s_particleRebuildRequest = true;
        return;
    }
    ++m_probeFrame;
}

// Draws from back to front, so the message box ends on top. The background and top layers are left
// out while a dialog is open, but the background picture, logo and buttons stay visible behind it.
void cMainMenu::draw()
{
    runProbe();
    if (m_backgroundImage)
        m_backgroundImage->draw();
    const bool open = m_achievements || isCovered();
    if (!open && m_background)
        m_background->draw();
    if (m_logo)
        m_logo->draw();
    if (m_logoText)
        m_logoText->draw();
    if (m_logoText2)
        m_logoText2->draw();
    if (m_widgets)
        m_widgets->draw();
    if (!open && m_topLayer)
        m_topLayer->draw();
    if (m_awards)
        m_awards->draw();
    if (m_credits)
        m_credits->draw();
    if (m_profiles)
        m_profiles->draw();
    if (m_createProfile)
        m_createProfile->draw();
    if (m_achievements)
        m_achievements->draw();
    if (m_messageBox)
        m_messageBox->draw();
}

// Returns 0 to stay in the menu, 1 for the options and 2 to play. The order of the tests decides
// which dialog gets the input when several are open.
int cMainMenu::update(float dt)
{
    if (!m_widgets)
        return 0;
    // Without a profile store the menu cannot go on: the profiles list is dropped and the create
    // dialog opens without a close button, so the player has to make a profile.
    if (!Engine::cProfile::getInstance()) {
        m_profiles.reset();
        if (!m_createProfile) {
            m_createProfile = std::make_unique<cCreateProfile>(false);
            m_createProfile->show(true);
        }
    }
    if (m_credits && m_credits->isVisible()) {
        // The result can be ignored because cCredits hides itself; cAwards does not, so the menu
        // hides it below.
        m_credits->update(dt);
        return 0;
    }
    if (m_awards && m_awards->isVisible()) {
        if (m_awards->update(dt))
            m_awards->show(false);
        return 0;
    }
    if (m_messageBox) {
        // The gifts are announced only once the server's message has been dismissed.
        if (m_messageBox->update(dt)) {
            m_messageBox.reset();
            announceGifts();
        }
        return 0;
    }
    if (m_profiles) {
        // Closing the list may leave a first launch without a player, so the default one is made
        // if needed.
        if (m_profiles->update(dt)) {
            m_profiles.reset();
            createDefaultProfile();
        }
        return 0;
    }
    if (m_createProfile) {
        if (m_createProfile->update(dt))
            m_createProfile.reset();
        return 0;
    }
    if (m_achievements) {
        if (m_achievements->update(dt))
            m_achievements.reset();
        return 0;
    }
    if (g_explodingManager)
        g_explodingManager->update(dt);
    // Reached only with no dialog open, so a click that closes a dialog cannot also press a menu
    // button in the same frame.
    return onClick(m_widgets->update(dt));
}

// Turns a button id into the result of update. Options and play leave the menu with 1 and 2; the
// rest open a dialog or ask to exit and return 0, as does an id it does not know.
int cMainMenu::onClick(int id)
{
    switch (id) {
    case BTN_CREDITS:
        logEvent("tap_about_in_mainmenu");
        if (m_credits)
            m_credits->show(true);
        return 0;
    case BTN_OPTIONS:
        logEvent("tap_options_in_mainmenu");
        cApp::showBanner();
        return 1;
    case BTN_PLAY: logEvent("tap_play_in_mainmenu"); return 2;
    case BTN_PROFILES:
        m_profiles = std::make_unique<cProfiles>();
        m_profiles->show(true);
        return 0;
    case BTN_EXIT: cApp::askExit(); return 0;
    case BTN_ACHIEVEMENTS:
        // Built anew on each click, so the rows show the achievements earned by now.
        m_achievements = std::make_unique<cAchievements>();
        m_achievements->show(true);
        return 0;
    default: return 0;
    }
}

void cMainMenu::announceGifts()
{
    for (const sGiftToken& gift : parseGiftTokens(m_pendingGifts)) {
        // Only positive star gifts, kind 'S', are announced.
        if (gift.kind != 'S' || gift.value <= 0)
            continue;
        if (shared().announcer)
            shared().announcer(kGiftNotification, gift.value);
        else
            Engine::log(" --- Gift announced: %d stars.", gift.value);
    }
    // Cleared so that the same gifts are not announced again after the next message.
    m_pendingGifts.clear();
}

// Shows the server's message and credits its stars at once, saving the state before the box is
// closed. Only the announcement waits for the player. Without a game state, or with a body that
// does not parse, nothing changes.
void cMainMenu::onServerMessages(const std::vector<char>& body)
{
    cGameState* state = cGameState::getInstance();
    if (!state)
        return;
    sServerMessages messages;
    if (!parseServerMessages(body, messages)) {
        Engine::log("(WW) Server messages refused.");
        return;
    }
    m_messageBox = std::make_unique<cMessageBox>();
    // Text 0 of our message box is its title.
    m_messageBox->setText(1, Engine::fromUtf8(messages.message));
    m_messageBox->show(true);
    m_pendingGifts = messages.gifts;
    const int stars = countGiftStars(m_pendingGifts);
    if (stars > 0) {
        // Added as long long because the int sum could overflow: 2147483000 + 1000 is over
        // 2147483647 and is stored as that limit.
        const long long total = (long long)state->getStars() + stars;
        state->setStars(total > INT32_MAX ? INT32_MAX : int(total));
    }
    state->save();
}
