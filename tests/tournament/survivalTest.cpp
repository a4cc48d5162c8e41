// The friends tournament's screens and dialogs over the shipped data: friend
// rows and the tracker, the news queue and its dialogs, the survival
// selector and the survival-over dialog.
#include "survivalFixture.h"

#include "game/state/cGameState.h"
#include "system/documents/layoutDocuments.h"
#include "system/render/gfxAnimation.h"
#include "system/widgets/cDialog.h"
#include "system/widgets/cMessageBox.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiImage.h"
#include "system/widgets/guiList.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"
#include "tournament/cFriend.h"
#include "tournament/cSurvivalOver.h"
#include "tournament/cSurvivalSelector.h"
#include "tournament/cTournamentEnded.h"
#include "tournament/cTournamentNotificationQueue.h"
#include "tournament/cTournamentOvertake.h"
#include "tournament/cTournamentWin.h"
#include "tournament/cTrackingPerson.h"

#include "graphics/graphicsFakes.h"

#include "cTexture.h"
#include "cXML.h"

#include <cmath>

using survivaltest::SurvivalFixture;

namespace {

// A row template whose avatar is 64 texels wide and whose prize strip has
// three 36-wide frames.
constexpr const char* kRowTemplate = R"(<friend>
    <avatar texture="social/avatar_default.png" rect="0 0 64 48" position="30 26" hotspot="32 24"/>
    <avatar_frame texture="social/avatar_frame.png" hotspot="28 28"/>
    <prize_place texture="social/prize_places.png" rect="0 0 36 36" position="240 8"/>
    <user_name font="fonts/small.fnt" texture="fonts/small.png" position="62 22"/>
    <score font="fonts/small.fnt" texture="fonts/small.png" position="62 44"/>
    <place font="fonts/button.fnt" texture="fonts/button.png" position="258 36"/>
    <award font="fonts/small.fnt" texture="fonts/small.png" position="300 36"/>
</friend>)";

// The length goes in with the text, so the parser is told where it ends. Callers keep the document
// in a local declared before the row or tracker built from its node, so it is destroyed after
// them.
std::unique_ptr<Engine::cXML> parse(const std::string& text)
{
    return std::make_unique<Engine::cXML>(text.data(), text.size());
}

// A picture of the given size, as a download would make it.
Engine::cTexture* picture(unsigned width, unsigned height)
{
    // The cast to size_t comes first, so the byte count is multiplied in that type and not in
    // unsigned. Four bytes a pixel, all 200. The caller gets the new texture's reference: the row
    // test releases it, the tracker test hands it straight to onAvatar.
    return new Engine::cTexture(gfxtest::encodePng(width, height, std::vector<uint8_t>(size_t(width) * height * 4, 200)));
}

// The name is built from the id, so checks can identify a player by the id alone.
sFacebookUser user(const std::string& id, const std::string& avatar = "")
{
    return sFacebookUser(sFacebookUser::TYPE_KNOWN, id, "Friend " + id, "", avatar);
}

// Adds nothing to the fixture; it gives these tests a gtest suite name of their own, apart from
// Selector's.
class Survival : public SurvivalFixture {};

// One row goes through all the places in turn, so each case starts from what the one before left
// behind. That is how the test sees both the move from number to prize and the move back.
TEST_F(Survival, FriendRowShowsAPrizeForTheFirstThreePlacesAndTheNumberBelow)
{
    start();
    auto node = parse(kRowTemplate);
    cFriend row(node.get(), user("7"), 1200, false);
    // Read before the first setPlace, as the zero point for the offsets below. Frames are 36 wide,
    // so place 2 is expected 36 further right and place 3 is expected 72.
    const float frame = row.getPrizeImage()->getSprite()->getRect().x;
    // The number's text is written for places below the prizes and then left alone: after place 7,
    // places 1 and 3 hide the text but it still reads 7.
    const struct {
        int place;
        bool prize;
        float frameOffset;
        std::wstring text;
    } cases[] = {
        {2, true, 36.0f, L""},
        {2, true, 36.0f, L""}, // the same place again changes nothing
        {7, false, 0.0f, L"7"},
        {1, true, 0.0f, L"7"},
        {3, true, 72.0f, L"7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        row.setPlace(c.place);
        EXPECT_EQ(row.showsPrize(), c.prize);
        EXPECT_EQ(row.showsPlace(), !c.prize);
        if (c.prize) {
            EXPECT_FLOAT_EQ(row.getPrizeImage()->getSprite()->getRect().x, frame + c.frameOffset);
        }
        // Checked for prize places too, where the text is hidden, to pin down that it is neither
        // cleared nor rewritten.
        EXPECT_EQ(row.getPlaceText()->getText(), c.text);
    }
    row.setScore(1500);
    EXPECT_EQ(row.getScoreText()->getText(), L"1500");
    // A score alone must not bring up the award; it appears once setAward is called.
    EXPECT_FALSE(row.showsAward());
    row.setAward(60);
    EXPECT_TRUE(row.showsAward());
    EXPECT_EQ(row.getAwardText()->getText(), L"60");
}

// The template's avatar is 64 wide, and a picture of another width is scaled to match: 64 / 256
// gives 0.25.
TEST_F(Survival, FriendAvatarKeepsItsWidthWhateverThePicturesSize)
{
    start();
    auto node = parse(kRowTemplate);
    cFriend row(node.get(), user("2"), 0, false);
    Engine::cTexture* const template_ = row.getAvatar()->getTexture();

    // Failed pictures, 0 wide, and no picture leave the template's.
    std::unique_ptr<Engine::cTexture> failed(new Engine::cTexture(std::vector<uint8_t>{1, 2, 3}));
    // Both refusals are tried before a good picture is set, so the template's texture is still
    // there to compare with and the scale is still 1.
    row.fitAvatar(failed.get());
    row.fitAvatar(nullptr);
    EXPECT_EQ(row.getAvatar()->getTexture(), template_);
    EXPECT_FLOAT_EQ(row.getAvatarScale(), 1.0f);

    Engine::cTexture* big = picture(256, 256);
    row.fitAvatar(big);
    // The test gives up its own reference as soon as the row has the picture; the checks that
    // follow read the row's image and not this pointer.
    big->release();
    EXPECT_FLOAT_EQ(row.getAvatarScale(), 0.25f);
    EXPECT_FLOAT_EQ(row.getAvatar()->getRect().width, 256.0f);
    // The hotspot moves with the picture's size: 32 of 64 in the template becomes 128 of 256,
    // still the middle.
    EXPECT_EQ(row.getAvatar()->getHotspot().x, 128);
}

TEST_F(Survival, FriendAvatarIsFetchedOnlyFromAWebAddress)
{
    start();
    auto node = parse(kRowTemplate);
    const struct {
        const char* avatar;
        bool warned;
    } cases[] = {
        {"", false},
        {"social/avatar_02.png", true},
        {"/etc/passwd", true},
        {"file:///tmp/a.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.avatar);
        // logged() searches all lines kept so far, so a warning from the previous case would count
        // for this one. The row warns while it is being built, hence the clearing before the
        // constructor.
        m_log.clear();
        cFriend row(node.get(), user("2", c.avatar), 0, false);
        // The picture to compare with comes from a second row made from the same template. Equal
        // pointers mean that both rows show the same texture object, not just a similar one.
        EXPECT_EQ(row.getAvatar()->getTexture(), cFriend(node.get(), user("3"), 0, false).getAvatar()->getTexture())
            << "the template's picture stays";
        EXPECT_EQ(logged("(WW) Friend row: the avatar"), c.warned);
    }
    // A web address becomes a downloading texture the row listens to.
    cFriend web(node.get(), user("4", "http://127.0.0.1:9/avatars/avatar_04.png"), 0, false);
    // The log still holds the last case's warning, so the error mark is what is looked for. No
    // frame runs after the constructor, so how the download ends is not part of this check.
    EXPECT_FALSE(logged("(EE)"));
}

TEST_F(Survival, PlayersOwnRowTakesThePlayersScales)
{
    start();
    // Swaps the closing tag, 9 characters long, for the player's settings followed by the closing
    // tag again. The shared template stays without them, and the other tests keep their scale of
    // 1.
    const std::string text = std::string(kRowTemplate).replace(std::string(kRowTemplate).find("</friend>"), 9,
        R"(<scale_player value="1.25"/><player_name_position value="70 20"/><player_score_position value="70 40"/>
           <scale_avatar value="1.5"/></friend>)");
    auto node = parse(text);
    // Both rows are built from the same node; the last argument alone decides whether the player's
    // settings apply, which the second row proves by keeping scale 1.
    cFriend own(node.get(), user("1"), 0, true);
    EXPECT_FLOAT_EQ(own.getAvatarScale(), 1.5f);
    EXPECT_FLOAT_EQ(own.getFrameScale(), 1.5f);
    EXPECT_FLOAT_EQ(own.getNameText()->getPosition().x, 70.0f);
    EXPECT_FLOAT_EQ(own.getScoreText()->getFont()->getMultiplier(), 1.25f);
    cFriend other(node.get(), user("2"), 0, false);
    EXPECT_FLOAT_EQ(other.getAvatarScale(), 1.0f);
}

// The tracker's friend to beat, by the player's score in the run.
TEST_F(Survival, TrackerFollowsTheFriendToBeat)
{
    start();
    auto layout = parse(R"(<statistic><tracking_person position="12 60">
        <avatar_person texture="social/avatar_default.png" position="24 24" hotspot="24 24"/>
        <progress_bar_overlay texture="social/tracker_bar_fill.png" position="58 12"/>
        <player_score font="fonts/small.fnt" texture="fonts/small.png" position="58 44"/>
    </tracking_person></statistic>)");
    // Makes an address out of an id, so the avatar check below tells whose picture was asked for
    // by comparing text, without waiting for a download.
    auto urls = [](const std::string& id) { return "http://127.0.0.1:9/avatars/" + id + ".png"; };
    // Sorted from the highest score down, as pairs of id and score; target indexes in the cases
    // count into this list.
    const cTrackingPerson::tRanking friendsAbove = {{"A", 1200}, {"B", 900}, {"P", 0}};
    // The target is the nearest friend ranked above the player whose score is not yet passed: with
    // 1000 points B's 900 is behind, so A's 1200 is next and the bar is 1000 / 1200 full. In the
    // third case B's 900 is still ahead of 800, but B ranks below the player and is no target.
    // With nobody left the index is -1 and the bar full: 1300 against 1200 stays at 1. The last
    // case passes over the player's own 1100 and goes on to A.
    const struct {
        const char* name;
        cTrackingPerson::tRanking ranking;
        int playerIndex;
        std::vector<int> scores;
        int target;    // index after the scores
        int toBeat;    // score to beat after them
        float overlay; // share of the bar
        const char* avatar;
    } cases[] = {
        {"900 to beat", friendsAbove, 2, {500}, 1, 900, 500.0f / 900.0f, "B"},
        {"past 900, 1200 to beat", friendsAbove, 2, {1000}, 0, 1200, 1000.0f / 1200.0f, "A"},
        {"the top friend is a target too", {{"A", 1200}, {"P", 1000}, {"B", 900}}, 1, {800}, 0, 1200,
         800.0f / 1200.0f, "A"},
        {"past everyone: the player's own picture", friendsAbove, 2, {1000, 1300}, -1, 1200, 1.0f, "P"},
        {"the player first: nobody to beat", {{"P", 1500}, {"A", 1200}}, 0, {100}, -1, 0, 1.0f, "P"},
        {"the player's old best is no target", {{"A", 1200}, {"P", 1100}, {"B", 900}}, 2, {1000}, 0, 1200,
         1000.0f / 1200.0f, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tracker for each case, so no target or picture carries over from the case before.
        cTrackingPerson tracker(layout.get(), "tracking_person");
        tracker.setRanking(c.ranking, c.playerIndex, "P", urls);
        // Scores arrive one after another as in a run, so the case with 1000 and then 1300 first
        // takes A as its target and then passes A too.
        for (int score : c.scores)
            tracker.setScore(score);
        EXPECT_EQ(tracker.getTargetIndex(), c.target);
        EXPECT_EQ(tracker.getScoreToBeat(), c.toBeat);
        // Compared as a share of the full width, so the check does not depend on the size of the
        // bar's texture; the tolerance covers the rounding of the division.
        EXPECT_NEAR(tracker.getOverlayWidth() / tracker.getFullWidth(), c.overlay, 1e-4);
        EXPECT_EQ(tracker.getLastAvatarUrl(), urls(c.avatar));
    }
}

TEST_F(Survival, TrackerKeepsItsPictureForAFailedOrLocalAvatar)
{
    start();
    auto layout = parse(R"(<statistic><tracking_person>
        <avatar_person texture="social/avatar_default.png" hotspot="24 24"/>
    </tracking_person></statistic>)");
    cTrackingPerson tracker(layout.get(), "tracking_person");
    // Taken before any avatar is offered, so the later comparison covers both the refused address
    // and the failed picture.
    Engine::cTexture* const before = tracker.getAvatar()->getTexture();
    // Gives the same local path for whichever id is asked. The refused path must also not be
    // recorded as the last address.
    tracker.setRanking({{"A", 100}, {"P", 0}}, 1, "P", [](const std::string&) { return "social/avatar_02.png"; });
    EXPECT_TRUE(logged("(WW) Tracker: the avatar 'social/avatar_02.png' is no web address"));
    EXPECT_EQ(tracker.getLastAvatarUrl(), "");
    // A picture 0 wide (a failed download) is dropped, not divided by.
    tracker.onAvatar(new Engine::cTexture(std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(tracker.getAvatar()->getTexture(), before);
    EXPECT_FLOAT_EQ(tracker.getAvatarScale(), 1.0f);
    tracker.onAvatar(picture(96, 96));
    // A scale of 0.5 shows the 96 wide picture 48 wide.
    EXPECT_FLOAT_EQ(tracker.getAvatarScale(), 0.5f);
}

// Fills the fields of all the dialogs whatever the type, so one helper serves every kind of news.
// The player stands second with 500 points and a prize of 50, behind one friend with 900 points,
// place 1 and a prize of 60; tests overwrite what they need.
sTournamentNotification note(int type, std::wstring text = L"")
{
    sTournamentNotification n;
    n.type = type;
    n.text = std::move(text);
    n.player = user("1");
    n.rows.push_back({user("2"), 900, 1, 60});
    n.score = 500;
    n.place = 2;
    n.prize = 50;
    return n;
}

// update() answers whether a dialog holds the screen: it turns true in the call that opens one,
// and false in the call that closes it. The next note waits for the call after that.
TEST_F(Survival, NewsShowOneAtATimeInTheOrderTheyCame)
{
    startTournament();
    cTournamentNotificationQueue queue;
    EXPECT_FALSE(queue.update(0.1f)) << "nothing queued, nothing shown";
    queue.push(note(sTournamentNotification::TYPE_MOVED_UP));
    queue.push(note(sTournamentNotification::TYPE_GIFT, L"Ada sent you a gift of 25 stars."));
    queue.push(note(sTournamentNotification::TYPE_PERIOD_ENDED));
    // The states in the order of the three pushes above: moving up opens the lead dialog, a gift
    // the message box, the end of a period the ended dialog.
    const int expected[] = {cTournamentNotificationQueue::STATE_LEAD, cTournamentNotificationQueue::STATE_GIFT,
                            cTournamentNotificationQueue::STATE_ENDED};
    for (int state : expected) {
        SCOPED_TRACE(state);
        EXPECT_TRUE(queue.update(0.1f));
        EXPECT_EQ(queue.getState(), state);
        EXPECT_TRUE(queue.update(0.1f)) << "it stays until closed";
        if (state == cTournamentNotificationQueue::STATE_GIFT) {
            EXPECT_EQ(queue.getMessageBox()->getText(1), L"Ada sent you a gift of 25 stars.");
        }
        // Escape closes the dialog on top.
        cApp::s_backPressed = true;
        EXPECT_FALSE(queue.update(0.1f));
        EXPECT_EQ(queue.getState(), cTournamentNotificationQueue::STATE_IDLE);
    }
    EXPECT_FALSE(queue.update(0.1f));
    EXPECT_EQ(queue.getQueued(), 0u);
}

TEST_F(Survival, OvertakenNewsAreSkippedWhileTheyAreNotWanted)
{
    startTournament();
    // The choice is kept in the game state under this key, so it is set there directly, as if the
    // box had been ticked in an earlier dialog.
    m_state->setInt(cTournamentOvertake::kIgnoreKey, 1);
    cTournamentNotificationQueue queue;
    queue.push(note(sTournamentNotification::TYPE_MOVED_DOWN));
    queue.push(note(sTournamentNotification::TYPE_GIFT, L"gift"));
    queue.push(note(42));
    // A dropped note uses up the whole update: the gift behind it is not opened in the same call
    // but in the next one. The unknown type further down goes the same way.
    EXPECT_FALSE(queue.update(0.1f)) << "the overtaken news is dropped";
    EXPECT_TRUE(queue.wasOvertakeSkipped());
    EXPECT_TRUE(queue.update(0.1f));
    EXPECT_EQ(queue.getState(), cTournamentNotificationQueue::STATE_GIFT);
    cApp::s_backPressed = true;
    queue.update(0.1f);
    EXPECT_FALSE(queue.update(0.1f)) << "an unknown type is dropped";
    EXPECT_EQ(queue.getQueued(), 0u);

    // Ticking the box and unticking it stores the choice each time.
    m_state->setInt(cTournamentOvertake::kIgnoreKey, 0);
    // The queue is empty again here, so the same kind of note that was dropped above is now the
    // next to be shown, and this time it opens its dialog.
    queue.push(note(sTournamentNotification::TYPE_MOVED_DOWN));
    EXPECT_TRUE(queue.update(0.1f));
    cTournamentOvertake* dialog = queue.getOvertakeDialog();
    ASSERT_NE(dialog, nullptr);
    auto* box = dialog->getControl(cTournamentOvertake::kNotRemindId);
    ASSERT_NE(box, nullptr);
    // A control's position is relative to its dialog, so the dialog's own position is added to get
    // the point on screen.
    const Vector2 at = static_cast<guiButton*>(box)->getPosition() + dialog->getPosition();
    // The press and the release each get their own input() and update(), so the box sees both
    // edges. The first round ticks it and stores 1, the second unticks it and stores 0.
    for (int expected : {1, 0}) {
        services.press(int(at.x), int(at.y));
        input();
        EXPECT_TRUE(queue.update(0.0f));
        services.release();
        input();
        EXPECT_TRUE(queue.update(0.0f)) << "the box keeps the dialog open";
        // The default of -1 keeps a key that was never stored apart from a stored 0.
        EXPECT_EQ(m_state->getInt(cTournamentOvertake::kIgnoreKey, -1), expected);
    }
}

TEST_F(Survival, WinDialogPaysTheShareBonusOncePerButton)
{
    startTournament();
    m_state->setStars(100);
    // Acquired once for both dialogs in this test and given back by releaseLayout at the end.
    Engine::iXML* root = acquireLayout(cTournamentNotificationQueue::kLayout);
    ASSERT_NE(root, nullptr);
    sTournamentNotification won = note(sTournamentNotification::TYPE_PERIOD_WON);
    won.prize = 50;
    won.place = 1;
    {
        // The inner scope destroys this dialog before the checks after it, which expect that no
        // win dialog is current any more.
        cTournamentWin dialog(root, won);
        EXPECT_EQ(cTournamentWin::getCurrent(), &dialog);
        EXPECT_EQ(dialog.getShareBonus(), 10) << "20 percent of 50";
        EXPECT_TRUE(dialog.hasPlaceIcon());
        EXPECT_EQ(dialog.getFacebookText().find(L"500"), dialog.getFacebookText().find(L"500 "))
            << "the score fills the share text";
        // Each button pays 10 once: the award goes 50, 60, 70 and the stars 100, 110, 120. The
        // stars never rise by the prize of 50 itself, so the dialog credits the bonus alone. A
        // failed share does not use up the button, since the Twitter share that succeeds
        // afterwards still pays.
        const struct {
            int button, result, award, stars;
        } shares[] = {
            {cTournamentWin::kFacebookId, 1, 60, 110},
            {cTournamentWin::kFacebookId, 1, 60, 110}, // paid once
            {cTournamentWin::kTwitterId, 0, 60, 110},  // a failed share pays nothing
            {cTournamentWin::kTwitterId, 1, 70, 120},
            {cTournamentWin::kTwitterId, 1, 70, 120},
        };
        for (const auto& s : shares) {
            dialog.onShared(s.button, s.result);
            EXPECT_EQ(dialog.getAward(), s.award);
            EXPECT_EQ(m_state->getStars(), s.stars);
        }
    }
    EXPECT_EQ(cTournamentWin::getCurrent(), nullptr);
    won.place = 4;
    // A fourth place has no icon, in line with the friend rows, where prizes also end at the
    // third.
    cTournamentWin fourth(root, won);
    EXPECT_FALSE(fourth.hasPlaceIcon());
    releaseLayout(&root);
}

TEST_F(Survival, EndedDialogListsThePrizesThenThePlayerLast)
{
    startTournament();
    Engine::iXML* root = acquireLayout(cTournamentNotificationQueue::kLayout);
    sTournamentNotification ended = note(sTournamentNotification::TYPE_PERIOD_ENDED);
    // Replaces the single row note() puts in. The fields are the friend, the score, the place and
    // the prize.
    ended.rows = {{user("2"), 900, 1, 60}, {user("3"), 800, 2, 35}, {user("4"), 700, 3, 20}};
    cTournamentEnded dialog(root, ended);
    ASSERT_NE(dialog.getList(), nullptr);
    ASSERT_EQ(dialog.getList()->getItemCount(), 4u);
    // The player is not among the rows, so the dialog adds a fourth item after them. It shows
    // neither number nor prize icon, although the note carries place 2, and its award reads 0 and
    // not the note's 50.
    auto* own = static_cast<cFriend*>(dialog.getList()->getItem(3));
    EXPECT_EQ(own->getUser().id, "1");
    EXPECT_EQ(own->getAwardText()->getText(), L"0");
    EXPECT_FALSE(own->showsPlace());
    EXPECT_FALSE(own->showsPrize());
    EXPECT_EQ(static_cast<cFriend*>(dialog.getList()->getItem(1))->getAwardText()->getText(), L"35");
    releaseLayout(&root);
}

TEST_F(Survival, MapSchemeIsTheTournamentNumberModuloTheMaps)
{
    start();
    // 12 % 9 is 3, and 3 modulo 5 maps stays 3. With one map every number gives 0, and a number
    // below the count, such as 7 of 9, is its own scheme.
    EXPECT_EQ(cSurvivalSelector::schemeOf(12 % 9, 5), 3);
    EXPECT_EQ(cSurvivalSelector::schemeOf(4, 1), 0);
    EXPECT_EQ(cSurvivalSelector::schemeOf(7, 9), 7);
    // Must stand before the call with no maps, which logs an error: the log is not cleared in
    // between. That call answers -1, as there is nothing to take a modulo by.
    EXPECT_FALSE(logged("(EE)"));
    EXPECT_EQ(cSurvivalSelector::schemeOf(3, 0), -1);
    EXPECT_TRUE(logged("(EE) Survival: \"missionselector/map_schemes.xml\" lists no map"));
}

// Adds what the selector's tests share: the shipped layout, a visibility check and a click that
// drives the selector's own update.
class Selector : public SurvivalFixture {
protected:
    // Parses the layout from the bytes the fixture's file service holds. The tests keep the
    // document in a local declared before the selector, so the selector is destroyed first.
    std::unique_ptr<Engine::cXML> layout()
    {
        const auto& bytes = services.files.files["missionselector/selectionmanager.xml"];
        return std::make_unique<Engine::cXML>(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // A missing widget counts as hidden, so a check for false also passes when the layout has no
    // such id.
    bool visible(cSurvivalSelector& selector, int id)
    {
        guiObject* widget = selector.getWidgets()->findById(id);
        return widget && widget->isVisible();
    }
    // A press and a release over the widget, each a frame of the selector.
    int click(cSurvivalSelector& selector, int id)
    {
        const Vector2 at = static_cast<guiButton*>(selector.getWidgets()->findById(id))->getPosition();
        // The cursor is moved as well as the press sent, so both agree on the point. Unlike with
        // the dialogs, no offset is added: the widget's position is used as a screen position.
        services.input->cursorX = int(at.x);
        services.input->cursorY = int(at.y);
        services.press(int(at.x), int(at.y));
        input();
        const int first = selector.update(0.0f);
        services.release();
        input();
        return first + selector.update(0.0f);
    }
};

TEST_F(Selector, LoggedOutShowsOnlyTheWayToLogIn)
{
    startTournament();
    auto xml = layout();
    cSurvivalSelector selector(xml.get());
    selector.build();
    EXPECT_EQ(cSurvivalSelector::getCurrent(), &selector);
    EXPECT_EQ(selector.getMapScheme(), 0);
    for (int id : {cSurvivalSelector::TEXT_TITLE, cSurvivalSelector::IMAGE_MAP, cSurvivalSelector::BTN_PLAY,
                   cSurvivalSelector::BTN_AUTHORIZE, cSurvivalSelector::TEXT_AUTHORIZE, cSurvivalSelector::TEXT_DAYS,
                   cSurvivalSelector::TEXT_SECONDS})
        EXPECT_TRUE(visible(selector, id)) << id;
    for (int id : {cSurvivalSelector::BTN_GIFT, cSurvivalSelector::TEXT_DAILY})
        EXPECT_FALSE(visible(selector, id)) << id;
    EXPECT_FALSE(selector.getFriendsList()->isVisible());
    auto* play = static_cast<guiButton*>(selector.getWidgets()->findById(cSurvivalSelector::BTN_PLAY));
    EXPECT_FALSE(play->isEnabled());
    // The play button has two captions and shows one at a time: the second while it is disabled,
    // the first once logging in has enabled it, as the next test checks.
    EXPECT_FALSE(play->getCaption(0)->isVisible());
    EXPECT_TRUE(play->getCaption(1)->isVisible());
    selector.release();
    // build() makes the selector the current one and release() takes that back; the static calls
    // in the tests below reach the selector between the two.
    EXPECT_EQ(cSurvivalSelector::getCurrent(), nullptr);
}

TEST_F(Selector, LogInShowsTheFriendsAndEnablesPlay)
{
    startTournament();
    auto xml = layout();
    cSurvivalSelector selector(xml.get());
    selector.build();
    // The network is created without the fixture's login(), so that the click on the button is
    // what logs the player in.
    m_social = createFacebookComponent(new cSurvivalFBDelegate());
    ASSERT_FALSE(m_manager->isLoggedIn());
    // The offline network answers within the log-in: the chain ends in a
    // refresh that stops the wait.
    EXPECT_EQ(click(selector, cSurvivalSelector::BTN_AUTHORIZE), 0);
    ASSERT_TRUE(m_manager->isLoggedIn());
    EXPECT_FALSE(selector.getProgress()->isPlaying());
    EXPECT_FALSE(visible(selector, cSurvivalSelector::BTN_AUTHORIZE));
    EXPECT_TRUE(visible(selector, cSurvivalSelector::BTN_GIFT));
    auto* play = static_cast<guiButton*>(selector.getWidgets()->findById(cSurvivalSelector::BTN_PLAY));
    EXPECT_TRUE(play->isEnabled());
    EXPECT_TRUE(play->getCaption(0)->isVisible());
    EXPECT_FALSE(play->getCaption(1)->isVisible());
    EXPECT_TRUE(selector.getFriendsList()->isVisible());
    EXPECT_GT(selector.getFriendsList()->getItemCount(), 1u) << "the offline friends and the player";
}

TEST_F(Selector, TwentyFiveFriendsShowTheTopTwentyAndThePlayer)
{
    startTournament();
    login();
    // Scores fall by 10 from 5000, so all differ and entry i has place i + 1. Renaming entry 22
    // puts the player 23rd, with 4780 points.
    std::vector<std::pair<std::string, int>> entries;
    for (int i = 0; i < 25; ++i)
        entries.emplace_back("f" + std::to_string(100 + i), 5000 - 10 * i);
    // The player ranks 23rd.
    entries[22].first = "me";
    setRanking(entries, "me");
    auto xml = layout();
    cSurvivalSelector selector(xml.get());
    selector.build();
    guiList* list = selector.getFriendsList();
    // The first twenty and the player, who is outside them, give 21 rows. The player's row comes
    // last and keeps the real place, 23, not its position in the list.
    ASSERT_EQ(list->getItemCount(), 21u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(static_cast<cFriend*>(list->getItem(i))->getPlace(), i + 1);
    auto* own = static_cast<cFriend*>(list->getItem(20));
    EXPECT_EQ(own->getUser().id, "me");
    EXPECT_EQ(own->getPlace(), 23);

    // A friend who leaves the table leaves the list; equal places go by name.
    entries.erase(entries.begin() + 1);
    setRanking(entries, "me");
    // Refills the list of the selector that is built already, so the list pointer taken above is
    // used again.
    cSurvivalSelector::refreshFriends();
    EXPECT_EQ(list->getItemCount(), 21u);
    for (size_t i = 0; i < list->getItemCount(); ++i)
        EXPECT_NE(static_cast<cFriend*>(list->getItem(int(i)))->getUser().id, "f101");
}

TEST_F(Selector, CountdownShowsTwoDigitsAndStartsAgainAtZero)
{
    startTournament();
    uint64_t ms = 1000;
    auto xml = layout();
    cSurvivalSelector selector(xml.get());
    // The clock reads the local by reference, so the test moves time by changing ms. It is set
    // before build(), so the countdown has it from the start.
    selector.setTimerClock([&ms] { return ms; });
    selector.build();
    // 183847 seconds in all, a whole number small enough for a float to hold exactly, so the
    // seconds are not rounded.
    cSurvivalSelector::onTournamentStarted(float(2 * 86400 + 3 * 3600 + 4 * 60 + 7));
    // The two digits, before the unit the layout puts after them.
    auto text = [&](int id) {
        return static_cast<guiText*>(selector.getWidgets()->findById(id))->getText().substr(0, 2);
    };
    // A step of zero: the countdown follows the clock set above and not the frame's length.
    selector.update(0.0f);
    EXPECT_EQ(text(cSurvivalSelector::TEXT_DAYS), L"02");
    EXPECT_EQ(text(cSurvivalSelector::TEXT_HOURS), L"03");
    EXPECT_EQ(text(cSurvivalSelector::TEXT_MINUTES), L"04");
    EXPECT_EQ(text(cSurvivalSelector::TEXT_SECONDS), L"07");
    // The period runs out: zeros, then the manager's seconds (none known).
    ms += uint64_t(3 * 86400) * 1000;
    selector.update(0.0f);
    selector.update(0.0f);
    for (int id : {cSurvivalSelector::TEXT_DAYS, cSurvivalSelector::TEXT_HOURS, cSurvivalSelector::TEXT_MINUTES,
                   cSurvivalSelector::TEXT_SECONDS})
        EXPECT_EQ(text(id), L"00");
}

TEST_F(Selector, ASavedRunOfThisMapIsAskedAboutAnotherOneIsDropped)
{
    startTournament();
    login();
    const int world = cWorld::findWorldIndex(cWorld::kSurvivalWorld);
    // Puts the state on the survival world, as choosing it on the map would, so the click on play
    // starts from there.
    m_state->m_world = world;
    // Stands in for the save file: the three functions below tell whether a save exists, whether
    // it belongs to a given world and mission, and remove it while counting the calls.
    struct {
        bool exists = true;
        int worldNumber = cWorld::kSurvivalWorld, mission = 0;
        int removed = 0;
    } saved;
    auto xml = layout();
    cSurvivalSelector selector(xml.get());
    selector.setSavedMission({[&] { return saved.exists; },
                              [&](int number, int mission) { return number == saved.worldNumber && mission == saved.mission; },
                              [&] { ++saved.removed; saved.exists = false; }});
    selector.build();
    // The save matches world and mission, so the click opens the question and returns 0. Nothing
    // may be removed before the player has answered.
    EXPECT_EQ(click(selector, cSurvivalSelector::BTN_PLAY), 0) << "asked first";
    ASSERT_NE(selector.getConfirmation(), nullptr);
    EXPECT_EQ(saved.removed, 0);
    // Escape closes the question and starts nothing.
    cApp::s_backPressed = true;
    EXPECT_EQ(selector.update(0.0f), 0);
    EXPECT_EQ(selector.getConfirmation(), nullptr);

    // A save of another map goes without a question.
    saved.mission = 3;
    EXPECT_EQ(click(selector, cSurvivalSelector::BTN_PLAY), 1);
    EXPECT_EQ(saved.removed, 1);
    EXPECT_EQ(m_state->m_mission, 0);
}

TEST_F(Survival, OverDialogShowsTheResultAndFillsTheShareText)
{
    startTournament();
    // Put in place before the dialog is constructed, which reads it. This layout has no resume
    // settings and no Twitter button, so the checks below show what the dialog does without them.
    services.addFile("game/survival_over.xml", R"(<survival_over>
        <score font="fonts/small.fnt" texture="fonts/small.png"/>
        <stars font="fonts/small.fnt" texture="fonts/small.png"/>
        <life font="fonts/small.fnt" texture="fonts/small.png"/>
        <security_strike font="fonts/small.fnt" texture="fonts/small.png"/>
        <btnresume><button><out texture="common/button_out.png"/></button>
            <caption font="fonts/small.fnt" texture="fonts/small.png"/></btnresume>
        <btnfacebook><button><out texture="common/button_out.png"/></button><message body="map %d of %s: %d, beat %d"/></btnfacebook>
        <list position="0 0" extents="300 300" item_offset="52"/>
        <friend><avatar texture="social/avatar_default.png"/><user_name font="fonts/small.fnt" texture="fonts/small.png"/>
            <score font="fonts/small.fnt" texture="fonts/small.png"/><place font="fonts/small.fnt" texture="fonts/small.png"/></friend>
    </survival_over>)");
    cSurvivalOver over;
    // No resume settings: nothing back, for nothing.
    EXPECT_EQ(over.getLives(), 0);
    EXPECT_EQ(over.getSecurityStrikes(), 0);
    EXPECT_EQ(static_cast<guiButton*>(over.getControl(cSurvivalOver::BTN_RESUME))->getCaption(0)->getText(), L"0");
    EXPECT_EQ(over.getControl(cSurvivalOver::BTN_TWITTER), nullptr);
    over.setResult(1500, 3);
    EXPECT_EQ(static_cast<guiText*>(over.getControl(cSurvivalOver::TEXT_SCORE))->getText(), L"1500");
    EXPECT_EQ(static_cast<guiText*>(over.getControl(cSurvivalOver::TEXT_STARS))->getText(), L"3");
    // The placeholders take the map, the world's title, the score and the score to beat, in that
    // order. No ranking has been set yet, and the score to beat equals the player's own 1500.
    EXPECT_EQ(over.shareText(cSurvivalOver::BTN_FACEBOOK), L"map 1 of " + m_manager->getWorldTitle() + L": 1500, beat 1500");

    // By score the order is 900, 700, 300, so the player with 700 is expected at index 1 with
    // place 2, although first in the entries given.
    setRanking({{"1", 700}, {"2", 900}, {"3", 300}}, "1");
    over.fillFriends();
    ASSERT_EQ(over.getList()->getItemCount(), 3u);
    EXPECT_EQ(static_cast<cFriend*>(over.getList()->getItem(1))->getUser().id, "1");
    EXPECT_EQ(static_cast<cFriend*>(over.getList()->getItem(1))->getPlace(), 2);
}

TEST_F(Survival, OverDialogsResumeCallsBackAndStaysOpen)
{
    startTournament();
    // Built from the shipped layout this time, which has resume settings: a price of 10 and at
    // least one life.
    cSurvivalOver over;
    EXPECT_EQ(over.getPrice(), 10);
    EXPECT_GT(over.getLives(), 0);
    int resumed = 0;
    // The pointer passed along comes back as the callback's argument, so the callback needs no
    // capture and counts straight into the local.
    over.setResumeCallback([](void* count) { ++*static_cast<int*>(count); }, &resumed);
    over.show(true);
    auto* resume = static_cast<guiButton*>(over.getControl(cSurvivalOver::BTN_RESUME));
    const Vector2 at = resume->getPosition() + over.getPosition();
    services.press(int(at.x), int(at.y));
    input();
    over.update(0.0f);
    services.release();
    input();
    EXPECT_TRUE(over.update(0.0f));
    EXPECT_EQ(resumed, 1);
    // Resuming calls back but does not hide the dialog; that is left to whoever set the callback.
    EXPECT_TRUE(over.isVisible());
    // Escape is the left button: leave, never restart or buy.
    cApp::s_backPressed = true;
    // The call that closes the dialog still returns true, so visibility and the result tell that
    // it closed, not the return value.
    EXPECT_TRUE(over.update(0.0f));
    EXPECT_EQ(over.getResult(), 1);
    EXPECT_FALSE(over.isVisible());
    EXPECT_EQ(resumed, 1);
}

} // namespace
