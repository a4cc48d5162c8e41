// Preloading screens' textures step by step, the loading bar, and the
// restore of every resource after a device reset, on the recording device.
#include "system/shellFixture.h"

#include "system/app/cApp.h"
#include "system/loading/cProgressBar.h"
#include "system/loading/cResourceLoader.h"
#include "system/loading/cResourceUpdater.h"
#include "system/render/screenFade.h"
#include "system/widgets/cRadialProgressBar.h"

#include "cProfile.h"
#include "cTexture.h"
#include "platformHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace shelltest;

namespace {

// Encoded once and shared by the tests: four white pixels of four bytes, 16 in all.
const std::vector<uint8_t>& smallPng()
{
    static const std::vector<uint8_t> png = gfxtest::encodePng(2, 2, std::vector<uint8_t>(16, 0xFF));
    return png;
}

// Gives null both when no resource of that name is held and when it isn't a texture. The tests
// read null after an unload as proof that the last use was given back.
Engine::cTexture* texture(cShellServices& services, const std::string& name)
{
    return dynamic_cast<Engine::cTexture*>(services.resources->findResource(name));
}

// Holds four small pictures in memory and a bar that the loaders and updaters report to. The bar
// is declared after the services, so it is destroyed first, while they still exist.
class Preloading : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
            services.files.files[name] = smallPng();
        setProgressBar(&bar);
    }
    // The bar is a member, so the global pointer must not outlive the test.
    void TearDown() override { setProgressBar(nullptr); }

    cShellServices services;
    cProgressBar bar;
};

TEST_F(Preloading, LayoutsQueueEachTextureOnceWithItsFile)
{
    struct sCase {
        const char* what;
        std::vector<std::string> layouts;
        std::vector<std::string> pending; // in queue order
    };
    // Names are queued in document order, a parent before its children and a texture before its
    // file. In the third case "d.png extra" is cut at the space to d.png, then come e.xml and the
    // child's a.png. In the fourth, b.png is dropped because its f.xml is already queued by the
    // first element.
    const sCase cases[] = {
        {"two layouts naming one texture", {"<r><s texture='a.png'/></r>", "<r><i texture='a.png'/><i texture='b.png'/></r>"},
         {"a.png", "b.png"}},
        {"a file with an empty texture adds nothing, its children still count",
         {"<r><s filename='x.pyro' texture=''><t texture='c.png'/></s></r>"}, {"c.png"}},
        {"a texture brings its file along, the first word only",
         {"<r texture='d.png extra' filename='e.xml'><s texture='a.png'/></r>"}, {"d.png", "e.xml", "a.png"}},
        {"a texture whose file is already queued is left out",
         {"<r><s texture='a.png' filename='f.xml'/><s texture='b.png' filename='f.xml'/></r>"}, {"a.png", "f.xml"}},
        {"a missing layout adds nothing", {}, {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> files;
        for (size_t i = 0; i < c.layouts.size(); ++i) {
            const std::string name = "layout" + std::to_string(i) + ".xml";
            // Cases reuse the names layout0.xml and layout1.xml, so each one overwrites the
            // layouts of the case before.
            services.addFile(name, c.layouts[i]);
            files.push_back(name);
        }
        // A case without layouts asks for a file that was never added, which has to leave the
        // queue empty and not fail.
        if (files.empty())
            files.push_back("missing.xml");
        cResourceLoader loader;
        loader.setResourceFiles(files);
        EXPECT_EQ(std::vector<std::string>(loader.getPending().begin(), loader.getPending().end()), c.pending);
        EXPECT_EQ(loader.getTotal(), int(c.pending.size()));
    }
}

TEST_F(Preloading, OneTextureAStepWithTheBarFollowing)
{
    services.addFile("screen.xml",
                     "<r><a texture='a.png'/><b texture='b.png'/><c texture='c.png'/><d texture='d.png'/></r>");
    cResourceLoader loader;
    const char* files[] = {"screen.xml"};
    loader.setResourceFiles(files, 1);
    // Queueing is enough to show the bar, before any texture is loaded.
    EXPECT_TRUE(bar.isVisible());

    // The percentage is the loaded share of the total: one of four is 25. The fourth step empties
    // the queue, so it alone returns true, and it hides the bar as well.
    const int percents[] = {25, 50, 75, 100};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(loader.loadStep(), step == 3);
        EXPECT_EQ(loader.getLoaded().size(), size_t(step + 1));
        EXPECT_EQ(bar.getPercent(), percents[step]);
        EXPECT_EQ(bar.isVisible(), step < 3);
    }
    // The last pending name goes first.
    EXPECT_EQ(loader.getLoaded().front(), "d.png");
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
        Engine::cTexture* t = texture(services, name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->isLoaded()) << name;
    }

    // The loader held the only use of each texture, so unloading makes the manager forget all
    // four.
    loader.unloadResources();
    EXPECT_TRUE(loader.getLoaded().empty());
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        EXPECT_EQ(texture(services, name), nullptr) << name;
}

TEST_F(Preloading, AllAtOnceAndFailuresStillCountAsLoaded)
{
    // No gone.png exists among the files. It still has to count as loaded, or a single missing
    // picture would keep a screen loading for good.
    services.addFile("screen.xml", "<r><a texture='a.png'/><b texture='gone.png'/><c texture='b.png'/></r>");
    cResourceLoader loader;
    // Set before the files are queued, because queueing is what shows the bar in the one-per-step
    // mode; loading all at once leaves it hidden.
    loader.setOnePerStep(false);
    loader.setResourceFiles({"screen.xml"});
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(loader.loadStep());
    EXPECT_EQ(loader.getLoaded().size(), 3u);
    EXPECT_TRUE(loader.loadStep()); // nothing pending: done again, nothing loaded twice
    EXPECT_EQ(loader.getLoaded().size(), 3u);
    loader.unloadResources();
    EXPECT_EQ(texture(services, "a.png"), nullptr);
}

TEST_F(Preloading, AtlasFramesGiveBackTheirPage)
{
    // Both names are frames of the same picture: page.png is the real texture, and page_map.xml
    // says where ui/ok.png and ui/no.png lie in it.
    services.addFile("atlases.xml", "<atlases><atlas><Path>page.png</Path><Map>page_map.xml</Map></atlas></atlases>");
    services.addFile("page_map.xml", "<map><s><Name>ui/ok.png</Name><Pos>0 0</Pos><Size>1 1</Size></s>"
                                     "<s><Name>ui/no.png</Name><Pos>1 0</Pos><Size>1 1</Size></s></map>");
    services.files.files["page.png"] = smallPng();
    // The fixture's manager was made before atlases.xml was added, so a new one takes its place.
    // The reset comes first because assigning alone would build the new manager while the old one
    // was still alive. The texture kind has to be registered again, as registrations belong to the
    // manager.
    services.resources.reset();
    services.resources = std::make_unique<Engine::cResourceManager>();
    Engine::cTexture::registerKind(*services.resources);
    services.addFile("screen.xml", "<r><a texture='ui/ok.png'/><b texture='ui/no.png'/></r>");

    cResourceLoader loader;
    loader.setResourceFiles({"screen.xml"});
    while (!loader.loadStep()) {
    }
    Engine::cTexture* page = texture(services, "page.png");
    ASSERT_NE(page, nullptr);
    // Each of the two frames holds one use of the page. Unloading has to give back both, or
    // page.png would still be found below.
    EXPECT_EQ(page->getUseCount(), 2);
    loader.unloadResources();
    EXPECT_EQ(texture(services, "page.png"), nullptr);
}

TEST_F(Preloading, TheBarMovesOnlyWhileShownAndKeepsItsFillInside)
{
    // The second tip has an empty text and is left out, so three elements give two tips.
    services.addFile("progressbar/progressbar.xml",
                     "<progressbar><background><image texture='a.png' rect='0 0 2 2'/></background>"
                     "<tip><t text='ONE'/><t text=''/><t text='TWO'/></tip>"
                     "<progress texture='b.png' rect='0 0 200 10'/></progressbar>");
    // Progress set while the bar is hidden is dropped, not kept for later: the percentage stays 0.
    bar.show(false);
    bar.setProgress(0.5f);
    EXPECT_EQ(bar.getPercent(), 0);

    bar.show(true);
    ASSERT_TRUE(bar.isLoaded());
    EXPECT_EQ(bar.getTips(), (std::vector<std::wstring>{L"ONE", L"TWO"}));
    ASSERT_NE(bar.getFill(), nullptr);
    // The fill's full width is 200, so 0.333 gives 66.6. The percentage is rounded up, making 33.3
    // into 34. Fractions outside 0 to 1 are held to the ends: 1.5 acts as 1 and -0.5 as 0, so the
    // fill never leaves its frame or turns negative.
    const struct {
        float fraction;
        int percent;
        float width;
    } cases[] = {{0.333f, 34, 66.6f}, {1.0f, 100, 200.0f}, {1.5f, 100, 200.0f}, {-0.5f, 0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        bar.setProgress(c.fraction);
        EXPECT_EQ(bar.getPercent(), c.percent);
        EXPECT_NEAR(bar.getFill()->getRect().width, c.width, 0.01f);
    }
    // Hiding also unloads the layout and gives its pictures back, so a hidden bar holds no
    // textures.
    bar.show(false);
    EXPECT_FALSE(bar.isLoaded());
    EXPECT_EQ(texture(services, "b.png"), nullptr);
}

// An updater that counts how often the effects were made again.
class cCountingUpdater : public cResourceUpdater {
public:
    int effectReloads = 0;

protected:
    // Counts the call and then lets the base class do the real work, so the restore under test
    // runs unchanged.
    void reloadEffects() override
    {
        ++effectReloads;
        cResourceUpdater::reloadEffects();
    }
};

TEST_F(Preloading, EffectsReloadOncePerResetWhateverTheCount)
{
    const std::vector<std::string> all = {"a.png", "b.png", "c.png", "d.png"};
    // A count of 0 matters most: with no textures to restore, the effects still have to be
    // reloaded, and only once.
    for (size_t count : {0u, 1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(count);
        std::vector<Engine::cTexture*> held;
        // Each getTexture takes a use that the release at the end of the loop gives back. Without
        // that, the next count would start with textures left over and getTotal would be too high.
        for (size_t i = 0; i < count; ++i)
            held.push_back(services.resources->getTexture(all[i]));
        services.resources->onDeviceLost();

        cCountingUpdater updater;
        EXPECT_EQ(updater.getTotal(), int(count));
        // Starts at 1 because the step that returns true is not counted in the loop: with three
        // textures two steps return false and the third true. With none, the first step already
        // finishes, hence the max with 1.
        int steps = 1;
        while (!updater.step())
            ++steps;
        EXPECT_EQ(steps, std::max(1, int(count)));
        EXPECT_EQ(updater.effectReloads, 1);
        for (Engine::cTexture* t : held)
            EXPECT_TRUE(t->isLoaded());
        for (size_t i = 0; i < count; ++i)
            services.resources->release(all[i]);
    }
}

TEST_F(Preloading, RadialBarsSweepInEighthsAndCloseTheirFan)
{
    constexpr float pi = std::numbers::pi_v<float>;
    // The vertex count includes the centre. A full turn has nine rim points, from 0 to 8 eighths,
    // so 10 in all; no progress leaves the centre and the start, 2. With increase off, 0.75 leaves
    // a quarter turn: the centre, the start, one step and the end, 4, closing at the top. NaN is
    // treated as no progress.
    struct sCase {
        const char* layout;
        float progress;
        size_t vertices;
        float lastAngle; // of the last rim vertex, clockwise from the top
    } cases[] = {
        // A sweep of 0.6 pi: the start, two steps of pi/4 and the exact end.
        {"<r rect='0 0 100 100' position='50 50' clockwise='1' increase='1'/>", 0.3f, 5, 0.6f * pi},
        {"<r rect='0 0 100 100' position='50 50' clockwise='1' increase='1'/>", 1.0f, 10, 2 * pi},
        {"<r rect='0 0 100 100' position='50 50' clockwise='1' increase='1'/>", 0.0f, 2, 0},
        {"<r rect='0 0 100 100' position='50 50' clockwise='0' increase='0'/>", 0.75f, 4, 0},
        {"<r rect='0 0 100 100' position='50 50' clockwise='1' increase='1'/>", std::nanf(""), 2, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " at " + std::to_string(c.progress));
        auto node = parseXML(c.layout);
        cRadialProgressBar radial(node.get());
        radial.setProgress(c.progress);
        const auto& v = radial.getVertices();
        // Asserted and not just expected, since the lines below index into the vertices.
        ASSERT_EQ(v.size(), c.vertices);
        // The fan begins at its centre, and the layout's position places that centre, not the
        // rectangle's corner.
        EXPECT_FLOAT_EQ(v[0].x, 50);
        EXPECT_FLOAT_EQ(v[0].y, 50);
        // Rim points lie 50 from the centre at angle a: (sin a, -cos a).
        EXPECT_NEAR(v.back().x, 50 + 50 * std::sin(c.lastAngle), 0.01f);
        EXPECT_NEAR(v.back().y, 50 - 50 * std::cos(c.lastAngle), 0.01f);
        // After a full turn the last rim point falls on the first one, which leaves no gap in the
        // circle.
        if (c.progress == 1.0f) {
            EXPECT_NEAR(v[1].x, v.back().x, 0.01f);
            EXPECT_NEAR(v[1].y, v.back().y, 0.01f);
        }
    }
}

TEST_F(Preloading, ARadialBarMapsItsFanIntoItsRectangle)
{
    // The picture is 32 by 16 and the layout takes its right half, so u runs from 0.5 to 1 and v
    // from 0 to 1. The centre of that half is u 0.75, v 0.5.
    services.files.files["wide.png"] = gfxtest::encodePng(32, 16, std::vector<uint8_t>(32 * 16 * 4, 0xFF));
    // With neither clockwise nor increase given, the bar fills clockwise from the top: a quarter
    // gives four vertices and ends at the right edge.
    auto node = parseXML("<r texture='wide.png' rect='16 0 16 16' position='0 0'/>");
    cRadialProgressBar radial(node.get());
    radial.setProgress(0.25f);
    const auto& v = radial.getVertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].u, 0.75f); // the centre of the right half
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[1].u, 0.75f); // the top of the circle
    EXPECT_FLOAT_EQ(v[1].v, 0.0f);
    EXPECT_FLOAT_EQ(v.back().u, 1.0f); // a quarter round: the right edge
}

// ---- The shell: screens that preload, and a reset in the middle of a mission.

struct sScreenLog {
    // How often the app called into the screen of one mode; completions counts the load steps that
    // returned true.
    int prepared = 0, loadSteps = 0, completions = 0, updates = 0, restored = 0;
};
// Kept outside the screens because the app makes and owns them, while the tests need the counts by
// mode. SetUp zeroes it, as it would otherwise carry over between tests.
std::array<sScreenLog, APP_MODE_COUNT> s_log;

// Every mode preloads the four textures of "screen.xml".
class cPreloadingScreen : public iAppScreen {
public:
    explicit cPreloadingScreen(int mode) : m_mode(mode) {}
    void prepare() override
    {
        ++s_log[size_t(m_mode)].prepared;
        m_loader.setResourceFiles({"screen.xml"});
    }
    bool loadStep() override
    {
        ++s_log[size_t(m_mode)].loadSteps;
        const bool done = m_loader.loadStep();
        // Adds 1 when the step finished the load and 0 otherwise, so a load reported as done twice
        // would show up as 2.
        s_log[size_t(m_mode)].completions += done;
        return done;
    }
    void unload() override { m_loader.unloadResources(); }
    int update(float) override
    {
        ++s_log[size_t(m_mode)].updates;
        return 0;
    }
    void draw() override {}
    void onResourcesRestored() override { ++s_log[size_t(m_mode)].restored; }

private:
    int m_mode;
    cResourceLoader m_loader;
};

// Handed to the app as a plain function pointer; the app calls it with the mode it needs a screen
// for.
std::unique_ptr<iAppScreen> preloadingScreen(int mode)
{
    return std::make_unique<cPreloadingScreen>(mode);
}

// Runs the whole app over the fake services, with every screen replaced by a preloading one. Tests
// advance it by calling frame() and read the results from s_log and the resource manager.
class ShellPreloading : public testing::Test {
protected:
    void SetUp() override
    {
        s_log = {};
        for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
            services.files.files[name] = smallPng();
        services.addFile("screen.xml",
                         "<r><a texture='a.png'/><b texture='b.png'/><c texture='c.png'/><d texture='d.png'/></r>");
        // Cleared here and again in TearDown, so no bool value is carried from one test to
        // another.
        Engine::cProfile::clearValues<bool>();
        resetScreenFade();
        // Has to be in place before the first frame, which is when the screens are made.
        cApp::setScreenFactory(&preloadingScreen);
        cApp::init();
    }
    void TearDown() override
    {
        // The app is shut down first, while the services it uses still exist; they are destroyed
        // later with the fixture.
        cApp::shutdown();
        cApp::setScreenFactory(nullptr);
        Engine::cProfile::clearValues<bool>();
    }
    // The clock and the input are brought up to date before the app runs. Render comes before
    // update, so whatever an update changes is first drawn in the following frame.
    void frame(float dt = 0.1f)
    {
        services.time.delta = dt;
        services.time.total += dt;
        services.inputService->update();
        cApp::render();
        cApp::update(dt);
    }
    // Counts just those of the four that are both held by the manager and have their contents. A
    // texture that lost its contents with the device is still found but adds 0.
    int loadedTextures()
    {
        int n = 0;
        for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
            if (Engine::cTexture* t = texture(services, name))
                n += t->isLoaded();
        return n;
    }

    cShellServices services;
};

TEST_F(ShellPreloading, AScreenLoadsOneTextureAFrameAndCompletesOnce)
{
    frame(); // the screens are made and the splash starts its preload
    ASSERT_EQ(cApp::getState(), cApp::STATE_LOADING);
    ASSERT_NE(getProgressBar(), nullptr);
    EXPECT_EQ(s_log[APP_MODE_SPLASH].prepared, 1);
    // The first frame only queued the textures, so each of these loads exactly one, and the fourth
    // also moves the app on to running.
    for (int f = 1; f <= 4; ++f) {
        SCOPED_TRACE(f);
        frame();
        EXPECT_EQ(loadedTextures(), f);
        EXPECT_EQ(cApp::getState(), f < 4 ? cApp::STATE_LOADING : cApp::STATE_RUNNING);
    }
    // Two more frames in the running state must update the screen twice without touching its
    // loader: the load steps stay at 4.
    frame();
    frame();
    EXPECT_EQ(s_log[APP_MODE_SPLASH].loadSteps, 4);
    EXPECT_EQ(s_log[APP_MODE_SPLASH].completions, 1);
    EXPECT_EQ(s_log[APP_MODE_SPLASH].updates, 2);
    EXPECT_FALSE(getProgressBar()->isVisible());
}

TEST_F(ShellPreloading, AResetInAMissionRestoresEverythingBehindTheBar)
{
    // The bar's fill is a picture the screen uses too, so the restore brings back a texture shared
    // by both.
    services.addFile("progressbar/progressbar.xml",
                     "<progressbar><progress texture='a.png' rect='0 0 2 2'/></progressbar>");
    // The limit of 20 frames makes a load that never finishes fail at the assertions below instead
    // of looping for ever.
    for (int i = 0; i < 20 && cApp::getState() != cApp::STATE_RUNNING; ++i)
        frame();
    cApp::setMode(APP_MODE_MISSION, true);
    for (int i = 0; i < 20 && cApp::getState() != cApp::STATE_RUNNING; ++i)
        frame();
    ASSERT_EQ(cApp::s_mode, APP_MODE_MISSION);
    ASSERT_EQ(loadedTextures(), 4);
    frame();
    const int updatesBefore = s_log[APP_MODE_MISSION].updates;

    // The device is lost: its textures go; the owner resets it at the next
    // present and the resource manager hears of the reset.
    services.resources->onDeviceLost();
    EXPECT_EQ(loadedTextures(), 0);
    // Present reporting Lost and the status reporting NotReset lead the owner to reset the device.
    // Both answers go back to Ok straight after, so that the frames drawn below don't set off
    // another reset.
    services.device->presentAnswer = platform::DeviceStatus::Lost;
    services.device->statusAnswer = platform::DeviceStatus::NotReset;
    services.graphics->present();
    services.device->presentAnswer = platform::DeviceStatus::Ok;
    services.device->statusAnswer = platform::DeviceStatus::Ok;
    EXPECT_EQ(services.device->resetCount, 2u); // one at creation, one now
    // The manager is told by hand here, and that is what puts the app into restoring and shows the
    // bar.
    services.resources->onDeviceReset();
    ASSERT_TRUE(cApp::isRestoring());
    EXPECT_TRUE(getProgressBar()->isVisible());

    std::set<std::string> names;
    // The names are taken before the first restoring frame. Each frame restores one resource, so
    // their number is exactly the number of frames the restore has to take.
    services.resources->getResourceNames(names);
    int frames = 0;
    while (cApp::isRestoring() && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, int(names.size()));
    EXPECT_EQ(loadedTextures(), 4);
    // Nothing but the restore ran meanwhile; every screen hears of it once.
    EXPECT_EQ(s_log[APP_MODE_MISSION].updates, updatesBefore);
    // Goes through every mode in the range, not just the mission, because screens that aren't
    // active hold resources as well.
    for (int mode = APP_MODE_MAIN_MENU; mode <= APP_MODE_OPTIONS; ++mode)
        EXPECT_EQ(s_log[size_t(mode)].restored, 1) << mode;
    EXPECT_FALSE(getProgressBar()->isVisible());
    // The first frame after the restore updates the mission again, so the pause costs no further
    // frame.
    frame();
    EXPECT_EQ(s_log[APP_MODE_MISSION].updates, updatesBefore + 1);
}

TEST_F(ShellPreloading, AResetDuringLoadingFinishesBeforeTheLoadGoesOn)
{
    frame();
    frame(); // one texture of the splash loaded
    ASSERT_EQ(cApp::getState(), cApp::STATE_LOADING);
    services.resources->onDeviceLost();
    services.resources->onDeviceReset();
    ASSERT_TRUE(cApp::isRestoring());
    // Remembered to show that the screen's own loader stands still while the restore runs.
    const int steps = s_log[APP_MODE_SPLASH].loadSteps;
    while (cApp::isRestoring())
        frame();
    EXPECT_EQ(s_log[APP_MODE_SPLASH].loadSteps, steps);
    // The restore brings back the one texture that was held and doesn't run ahead into the
    // screen's queue.
    EXPECT_EQ(loadedTextures(), 1);
    // Three textures are still queued, so three frames finish the load from where it stopped:
    // nothing is loaded over again.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(cApp::getState(), cApp::STATE_RUNNING);
    EXPECT_EQ(loadedTextures(), 4);
}

} // namespace
