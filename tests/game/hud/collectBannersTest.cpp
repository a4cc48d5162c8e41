// The banners before the hero-tower collection, stepped with fixed frames:
// after a win "mission_over" then "management", each faded in, held and
// faded out; a press skips them; a loss shows none; times of 0 are steps
// taken at once.
#include "system/fontFixture.h"

#include "game/hud/cCollectHeroTowers.h"
#include "system/app/cApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fonttest::cFontServices;

namespace {

// A power of two: the counts come out exact.
constexpr float kStep = 0.125f;

// The three times are attribute texts in seconds. The banners stand in the file in another order
// than they are shown in, so a test on the order checks the code's own sequence and not the
// file's.
std::string bannersFile(const char* up, const char* down, const char* hold)
{
    auto banner = [](const char* tag) {
        return std::string("<") + tag + " texture='fonts/t.png' rect='0 0 40 20'>" +
               cFontServices::node("position='0 0'", "caption") + "</" + tag + ">";
    };
    return std::string("<c time_up='") + up + "' time_down='" + down + "' timeout='" + hold + "'>" +
           banner("game_over") + banner("management") + banner("mission_over") + "</c>";
}

// What a test can see of the banners after one update; a banner of -1 means that none is shown.
struct sFrame {
    int banner;
    int state;
    int alpha;
};

class CollectBanners : public testing::Test {
protected:
    void TearDown() override { cApp::shutdown(); }

    // Frames until the banners are idle (at most `limit`), each as seen after
    // its update.
    std::vector<sFrame> run(cCollectHeroTowers& banners, int limit = 200)
    {
        // The state is tested before the step, so the frame that reaches idle is still recorded
        // and is the last entry. Banners that are idle from the start give an empty list, and a
        // run that never ends stops at the limit with exactly that many frames.
        std::vector<sFrame> out;
        for (int i = 0; i < limit && banners.getState() != cCollectHeroTowers::STATE_IDLE; ++i) {
            services.inputService->update();
            banners.update(kStep);
            out.push_back({banners.getShownBanner(), banners.getState(), banners.getAlpha()});
        }
        return out;
    }
    static std::vector<int> bannersShown(const std::vector<sFrame>& frames)
    {
        // Repeated frames of one banner collapse into a single entry, and frames without a banner
        // are skipped. Banner values a, a, -1, b become a, b.
        std::vector<int> out;
        for (const sFrame& f : frames)
            if (f.banner >= 0 && (out.empty() || out.back() != f.banner))
                out.push_back(f.banner);
        return out;
    }

    cFontServices services;
};

TEST_F(CollectBanners, AWinShowsMissionOverThenManagementEachFadedInHeldAndOut)
{
    // The times are read when the banners are constructed, so the file has to be in place before
    // that.
    services.addFile("game/collect_hero_towers.xml", bannersFile("0.5", "0.25", "1"));
    cCollectHeroTowers banners;
    EXPECT_EQ(banners.getTimeUp(), 0.5f);
    banners.start(false);
    EXPECT_EQ(banners.getShownBanner(), cCollectHeroTowers::BANNER_MISSION_OVER);
    EXPECT_EQ(banners.getAlpha(), 0);
    const std::vector<sFrame> frames = run(banners);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().state, cCollectHeroTowers::STATE_IDLE);
    EXPECT_EQ(bannersShown(frames),
              (std::vector<int>{cCollectHeroTowers::BANNER_MISSION_OVER, cCollectHeroTowers::BANNER_MANAGEMENT}));
    // Per banner: 4 frames in (alpha 63, 127, 191, then held at 255), 8
    // frames held, 2 out (127, 0): 14 frames; the second banner starts in
    // the frame the first ends.
    EXPECT_EQ(frames.size(), 28u);
    // Each frame adds 0.125 / 0.5, a quarter of 255, cut to an integer: 63.75 gives 63, 127.5
    // gives 127 and 191.25 gives 191.
    const int firstIn[] = {63, 127, 191, 255};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frames[size_t(i)].alpha, firstIn[i]) << i;
    EXPECT_EQ(frames[4].state, cCollectHeroTowers::STATE_HOLD);
    // Frames 0 to 3 fade in and 4 to 11 hold, so index 12 is the first of the two fade-out frames,
    // at half of 255.
    EXPECT_EQ(frames[12].alpha, 127);
    EXPECT_EQ(frames[13].banner, cCollectHeroTowers::BANNER_MANAGEMENT) << "the next banner follows at once";
    EXPECT_EQ(frames[13].alpha, 0);
}

TEST_F(CollectBanners, TimesOfZeroAreStepsTakenAtOnce)
{
    services.addFile("game/collect_hero_towers.xml", bannersFile("0", "0", "0"));
    cCollectHeroTowers banners;
    banners.start(false);
    const std::vector<sFrame> frames = run(banners);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().state, cCollectHeroTowers::STATE_IDLE);
    // A small bound and not an exact count: zero times may still use a frame per step, but must
    // not hold a banner up.
    EXPECT_LE(frames.size(), 8u);
    for (const sFrame& f : frames)
        EXPECT_TRUE(f.alpha >= 0 && f.alpha <= 255) << "no alpha from a division by zero";
    EXPECT_EQ(bannersShown(frames),
              (std::vector<int>{cCollectHeroTowers::BANNER_MISSION_OVER, cCollectHeroTowers::BANNER_MANAGEMENT}));
}

TEST_F(CollectBanners, APressSkipsTheBannerOnScreenAndTheOneStillQueued)
{
    services.addFile("game/collect_hero_towers.xml", bannersFile("0.5", "0.25", "1"));
    cCollectHeroTowers banners;
    banners.start(false);
    // One ordinary frame first, so that the press lands in the middle of the fade-in, with the
    // second banner still queued.
    services.inputService->update();
    banners.update(kStep);
    services.press(10, 10);
    services.inputService->update();
    banners.update(kStep);
    EXPECT_EQ(banners.getState(), cCollectHeroTowers::STATE_FADE_OUT);
    EXPECT_EQ(banners.getPendingCount(), 0u);
    services.release();
    EXPECT_EQ(banners.getShownBanner(), cCollectHeroTowers::BANNER_MISSION_OVER) << "fading out";
    const std::vector<sFrame> frames = run(banners);
    // A full fade-out of 0.25 s takes two frames of 0.125 s; after the update that saw the press
    // one is left. That frame already ends idle with no banner, which is why the list of shown
    // banners below is empty.
    EXPECT_EQ(frames.size(), 1u) << "the rest of the fade-out only";
    EXPECT_TRUE(bannersShown(frames).empty()) << "\"management\" never shows";
    EXPECT_EQ(banners.getState(), cCollectHeroTowers::STATE_IDLE);
}

TEST_F(CollectBanners, ALossShowsNoBannerAndAMissingFileNone)
{
    services.addFile("game/collect_hero_towers.xml", bannersFile("0.5", "0.25", "1"));
    cCollectHeroTowers banners;
    banners.start(true);
    EXPECT_EQ(banners.getState(), cCollectHeroTowers::STATE_IDLE);
    EXPECT_EQ(banners.getShownBanner(), -1);

    // The file is removed before the second object is built, which then has to fall back on its
    // default times, such as a hold of 1 second.
    services.files.files.erase("game/collect_hero_towers.xml");
    cCollectHeroTowers none;
    EXPECT_EQ(none.getTimeout(), 1.0f);
    none.start(false);
    // Fewer frames than the limit proves that the sequence reached idle by itself.
    EXPECT_TRUE(run(none, 100).size() < 100u) << "no pictures, the same steps";
}

} // namespace
