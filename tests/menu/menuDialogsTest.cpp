// The menu's dialogs over the game's data: achievements earned and not,
// the awards, the promo comics and the Twitter button.
#include "menuFixture.h"

#include "game/state/cGameState.h"
#include "menu/cAchievement.h"
#include "menu/cAchievements.h"
#include "menu/cAwards.h"
#include "menu/cPromoComics.h"
#include "menu/cTwitterButton.h"
#include "social/socialLinks.h"
#include "system/documents/layoutDocuments.h"
#include "system/screens/cOptions.h"
#include "system/screens/cOptionsScreen.h"
#include "system/widgets/cFacebookButton.h"
#include "system/widgets/guiList.h"

#include "iXML.h"

using namespace menutest;

TEST_F(MenuScreen, AchievementsShowWhatThePlayerEarned)
{
    startMenu();
    // The shipped worlds with the prize-box, Christmas and Halloween ones:
    // achievements 0 to 19, 27, 29 and 30.
    EXPECT_EQ(cAchievements::getVisibleMask(), 0x680FFFFFu);
    // Only full progress counts: 100 sets bit 3 and 99 leaves its own bit clear, so the completed
    // mask is exactly 1 << 3, which is 8.
    services->achievements->setProgress("ach_world3", 100); // id 3
    services->achievements->setProgress("ach_world2", 99);  // not yet
    ASSERT_EQ(cApp::getCompletedAchievementsMask(), 1u << 3);

    cAchievements dialog;
    guiList* list = dialog.getList();
    ASSERT_NE(list, nullptr);
    // One row for each bit of the visible mask: 20 for achievements 0 to 19 and three for 27, 29
    // and 30.
    ASSERT_EQ(list->getItemCount(), 23u);
    for (int i = 0; i < 16; ++i) {
        auto* row = dynamic_cast<cAchievement*>(list->getItem(i));
        ASSERT_NE(row, nullptr);
        // Row ids count from 1 while the mask counts from 0, so the earned achievement, bit 3, is
        // the row at index 3 with id 4.
        EXPECT_EQ(row->getId(), i + 1);
        EXPECT_EQ(row->isEarned(), i == 3) << i;
        EXPECT_EQ(row->getPart(0)->getColor(), i == 3 ? 0xFFFFFFFFu : 0x7DFFFFFFu) << i;
        EXPECT_EQ(row->getPart(2)->getColor(), i == 3 ? 0xFFFFFFFFu : 0x7DA0A0A0u) << i;
    }
}

TEST_F(MenuScreen, AchievementRowsFollowTheItemsThereAre)
{
    // A row per item: an item list shorter than the achievements gives
    // fewer rows.
    startMenu();
    Engine::iXML* notifications = acquireLayout("common/notifications.xml");
    Engine::iXML* items = nullptr;
    ASSERT_TRUE(notifications->getChild("items", items));
    const int count = items->getChildCount();
    releaseLayout(&notifications);
    cAchievements dialog;
    // With 10 items the dialog would have 10 rows; with 30 it would still have 23, the number of
    // visible achievements.
    EXPECT_EQ(int(dialog.getList()->getItemCount()), std::min(count, 23));
}

TEST_F(MenuScreen, AwardsCloseByTheirOwnButtonsOnly)
{
    startMenu();
    cAwards awards;
    // Counted before show(), so the equality below proves that showing the awards does not add
    // them to the open dialogs.
    const int open = cDialog::getOpenCount();
    awards.show(true);
    EXPECT_EQ(cDialog::getOpenCount(), open);
    // The ids from BTN_LOGIN to BTN_LEADERBOARD must stay consecutive, and each needs a control,
    // for this loop to work.
    for (int id = cAwards::BTN_LOGIN; id <= cAwards::BTN_LEADERBOARD; ++id)
        EXPECT_TRUE(awards.getControl(id)->isVisible()) << id;
    EXPECT_FALSE(awards.getControl(cAwards::BTN_NAME)->isEnabled());
}

TEST_F(MenuScreen, PromoComicsAdvanceByTimeAndPlayTheMenuMusicWhenClosed)
{
    startMenu();
    const std::string menuMusic = cApp::getCurrentMusic();
    ASSERT_FALSE(menuMusic.empty());
    cPromoComics comics;
    comics.show(true);
    ASSERT_EQ(comics.getFrameCount(), 3);
    EXPECT_TRUE(comics.getButtons()->findById(cPromoComics::BTN_NEXT_FRAME)->isVisible());
    EXPECT_FALSE(comics.getButtons()->findById(cPromoComics::BTN_OPEN_PAGE)->isVisible());
    // A step of no time starts the frame's music but adds nothing to its clock, so the sums below
    // begin at zero.
    comics.update(0.0f);
    EXPECT_EQ(cApp::getCurrentMusic(), "music/march_b.ogg"); // the first frame's own music
    // Frames of 4 seconds.
    for (int i = 0; i < 3; ++i)
        comics.update(1.3f);
    // Three steps of 1.3 make 3.9 s, just short of the change.
    EXPECT_EQ(comics.getFrame(), 0);
    comics.update(1.3f); // 5.2 s
    EXPECT_EQ(comics.getFrame(), 1);
    // Another 5.2 s is longer than frame 1 lasts, whether or not the 1.2 s left over from the
    // first change carries on.
    for (int i = 0; i < 4; ++i)
        comics.update(1.3f);
    EXPECT_EQ(comics.getFrame(), 2);
    EXPECT_TRUE(comics.isLastFrameReached());
    EXPECT_FALSE(comics.getButtons()->findById(cPromoComics::BTN_NEXT_FRAME)->isVisible());
    EXPECT_TRUE(comics.getButtons()->findById(cPromoComics::BTN_OPEN_PAGE)->isVisible());
    for (int i = 0; i < 10; ++i)
        comics.update(1.3f);
    EXPECT_EQ(comics.getFrame(), 2); // it stays on the last one

    comics.show(false);
    EXPECT_FALSE(comics.isVisible());
    EXPECT_EQ(cApp::getCurrentMusic(), menuMusic);
    // Closing also drops the buttons, so getButtons() must not be dereferenced once the comics are
    // hidden.
    EXPECT_EQ(comics.getButtons(), nullptr);
}

namespace {

// Points at the running test's own vector. Set it before installing recordSocialUrl, which writes
// through it, and call resetSocialLinks() before that vector goes out of scope.
std::vector<std::string>* s_opened = nullptr;
bool recordSocialUrl(const std::string& url)
{
    s_opened->push_back(url);
    return true;
}

} // namespace

TEST_F(MenuScreen, TwitterButtonNeverReportsItsClick)
{
    startMenu();
    const std::string layout = R"(<options>
        <btntwitter>
            <button>
                <out texture="common/button_out.png" position="400 300" hotspot="88 26"/>
                <pressed texture="common/button_pressed.png" position="400 300" hotspot="88 26"/>
                <out2 texture="common/button_disabled.png" position="400 300" hotspot="88 26"/>
            </button>
            <message url="https://example.org/tweet" body="TWEET_TEXT"/>
        </btntwitter>
    </options>)";
    auto node = shelltest::parseXML(layout);
    {
        // The block ends these objects before the last check, in reverse order: missing, then
        // opened, then the manager the button was added to.
        guiManager widgets;
        auto* twitter = new cTwitterButton(104, node.get(), "btntwitter");
        widgets.add(twitter);
        widgets.show();
        EXPECT_EQ(g_twitterButton, twitter);
        EXPECT_EQ(twitter->getUrl(), "https://example.org/tweet");
        EXPECT_EQ(twitter->getBody(), "I am defending the realm in Quill March!");
        twitter->setTweetText(twitter->getBody());

        // The click sends the tweet by itself and the profile remembers it.
        std::vector<std::string> opened;
        s_opened = &opened;
        setSocialUrlOpener(&recordSocialUrl);
        // The events go straight to the button here, past the manager and the cursor, so the hover
        // is set by hand.
        twitter->setHover(true);
        // The press leaves the profile unmarked and the release marks it. Both calls return false
        // and getState() stays false, so the click is never passed on to the button's owner.
        EXPECT_FALSE(twitter->onMouseButton(true));
        EXPECT_TRUE(cTwitterButton::isNotTwitted());
        EXPECT_FALSE(twitter->onMouseButton(false));
        EXPECT_FALSE(twitter->getState());
        EXPECT_FALSE(cTwitterButton::isNotTwitted());
        ASSERT_EQ(opened.size(), 1u);
        // The text is percent-encoded: a space becomes %20, the exclamation mark %21 and the #
        // that begins the hashtag %23.
        EXPECT_NE(opened[0].find("/intent/tweet?text=I%20am%20defending%20the%20realm%20in%20Quill%20March%21%20%23"),
                  std::string::npos)
            << opened[0];
        resetSocialLinks();

        // A name that the layout lacks still gives a button, with an empty address and text.
        cTwitterButton missing(105, node.get(), "btnnothere");
        EXPECT_TRUE(missing.getUrl().empty());
        EXPECT_TRUE(missing.getBody().empty());
    }
    EXPECT_EQ(g_twitterButton, nullptr);
}

// The shipped options: the Twitter button tweets its text and the social
// button opens the game's page once; the profile remembers both, and the
// social button then shows its visited picture.
TEST_F(MenuScreen, OptionsSocialButtonsShareTheGame)
{
    startMenu();
    std::vector<std::string> opened;
    s_opened = &opened;
    setSocialUrlOpener(&recordSocialUrl);
    click(menu()->getWidgets()->findById(cMainMenu::BTN_OPTIONS));
    for (int i = 0; i < 20 && !(cApp::s_mode == APP_MODE_OPTIONS && cApp::getState() == cApp::STATE_RUNNING); ++i)
        frame();
    auto* screen = dynamic_cast<cOptionsScreen*>(cApp::getScreen(APP_MODE_OPTIONS));
    ASSERT_NE(screen, nullptr);
    guiManager* widgets = screen->getOptions()->getManager();
    auto* twitter = dynamic_cast<cTwitterButton*>(widgets->findById(cOptions::ID_TWITTER));
    auto* social = dynamic_cast<cFacebookButton*>(widgets->findById(cOptions::ID_FACEBOOK));
    ASSERT_NE(twitter, nullptr);
    ASSERT_NE(social, nullptr);
    cGameState* state = cGameState::getInstance();
    EXPECT_EQ(social->getVariant(), 0);

    click(twitter);
    ASSERT_EQ(opened.size(), 1u);
    // rfind() with position 0 tries only the start of the string, so a result of 0 means the
    // address begins with this text.
    EXPECT_EQ(opened[0].rfind("https://twitter.com/intent/tweet?text=I%20am%20defending", 0), 0u) << opened[0];
    EXPECT_NE(opened[0].find("%20%23QuillMarch"), std::string::npos) << opened[0];
    EXPECT_EQ(state->getInt("is_twitted", 0), 1);

    click(social);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], getSocialConfig().page);
    EXPECT_EQ(state->getInt("is_facebooked", 0), 1);
    EXPECT_EQ(social->getVariant(), 1);
    // The second click finds the page already visited and opens nothing, so the count stays at 2.
    click(social);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(cApp::s_mode, APP_MODE_OPTIONS);
    resetSocialLinks();
}
