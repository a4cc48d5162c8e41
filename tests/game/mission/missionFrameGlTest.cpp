// A mission frame on OpenGL (Mesa's software renderer under Xvfb), read
// back: drawn as it is optimised (pictures cut to their pixels, opaque ones
// unblended, particles batched) it shows the same picture, within 2 levels a
// channel, as drawn plainly (every quad whole and blended, in issue order),
// and it shades fewer pixels. Both are drawn from the same state, so the
// reference is made on the machine that runs the test. Nearest filtering of
// 1:1 pictures changes the picture by design (see gfxRenderer) and is on in
// both; how far it moves from the linearly filtered frame is printed.
#include "game/missionPlay.h"
#include "game/missionServices.h"

#include "game/towers/cTowersManager.h"
#include "game/units/cEnemyManager.h"
#include "game/world/cPath.h"
#include "system/particles/cExplodingManager.h"
#include "system/particles/gfxParticleHost.h"
#include "system/render/renderSettings.h"

#include "platform/graphicsDisplay.h"
#include "platform/renderDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The window, the services and the area read back share this size, and a pixel's index is turned
// into its place with the width.
constexpr int kWidth = 800, kHeight = 600;

// Stands in for the desktop around a hidden window. The desktop size is fixed, so nothing depends
// on the real screen, and placing the client area only records the rectangle without touching the
// window.
class cWindowDisplay final : public platform::iDisplay {
public:
    explicit cWindowDisplay(SDL_Window* window) : m_window(window) {}
    platform::ScreenRect getDesktop() override { return {0, 0, 1920, 1080}; }
    platform::ScreenRect getWorkArea() override { return {0, 0, 1920, 1080}; }
    void getFrame(int& l, int& t, int& r, int& b) override { l = t = r = b = 0; }
    void setFullscreen(bool) override {}
    void placeClient(const platform::ScreenRect& c) override { m_client = c; }
    platform::ScreenRect getClientRect() override { return m_client; }
    platform::ScreenRect getWindowRect() override { return m_client; }
    void show() override {}
    void* getNativeWindow() override { return m_window; }

private:
    // Borrowed: the fixture creates the window and destroys it after the services that draw into
    // it.
    SDL_Window* m_window;
    platform::ScreenRect m_client;
};

void flushParticles()
{
    // The hook is handed to the renderer before the particle manager exists, so it has to cope
    // with a null manager.
    if (g_explodingManager)
        g_explodingManager->flushKit();
}

struct sDifference {
    // The largest difference in a single channel, and the index of the first pixel that shows it.
    int worst = 0, worstAt = 0;
    size_t differing = 0; // pixels more than 2 levels apart in a channel
};

sDifference difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    sDifference d;
    // Stops at the shorter picture, so callers must compare the sizes first or missing pixels
    // would go unnoticed.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int most = 0;
        // Takes the four bytes of a pixel one by one and keeps the largest gap: 0xFF102030 against
        // 0xFF102433 gives 3, 4, 0 and 0, so 4, and the pixel counts as differing.
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
        if (most > 2)
            ++d.differing;
        if (most > d.worst) {
            d.worst = most;
            d.worstAt = int(i);
        }
    }
    return d;
}

struct sDrawn {
    std::vector<uint32_t> pixels;
    uint64_t covered = 0;
    unsigned draws = 0;
};

class MissionFrameGL : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body but not TearDown, which is why TearDown
        // checks what was really created.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // SDL applies GL attributes when a window is created, so they must be set before that.
        platform::prepareGLAttributes();
        m_window = SDL_CreateWindow("mission frame", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        SDL_Window* window = m_window;
        m_services = std::make_unique<missiontest::cMissionServices>(
            [window] {
                return std::make_unique<Engine::cGraphics>(std::make_unique<cWindowDisplay>(window),
                                                           &platform::createGLDevice);
            },
            kWidth, kHeight);
        gfxRenderer* renderer = gfxRenderer::getInstance();
        renderer->setForeignFlush(&flushParticles);
        sParticleSetup setup;
        setup.device = renderer->getDevice();
        setup.host = &m_particleHost;
        setup.performanceLevel = s_performanceLevel;
        setup.speedUpFactor = [] { return 1; };
        m_effects = std::make_unique<cExplodingManager>(setup);
        g_explodingManager = m_effects.get();
    }
    void TearDown() override
    {
        // Teardown runs from user to used: the game, the particle effects, the renderer's hook,
        // the services with their graphics device, and last the window that device draws into.
        if (m_services)
            m_services->game.reset();
        m_effects.reset();
        g_explodingManager = nullptr;
        if (gfxRenderer::hasInstance())
            gfxRenderer::getInstance()->setForeignFlush(nullptr);
        m_services.reset();
        if (m_window)
            SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    sDrawn drawFrame(cGame& game, bool plain, bool nearest = true)
    {
        gfxRenderer* renderer = gfxRenderer::getInstance();
        platform::iRenderDevice* device = renderer->getDevice();
        renderer->setPlainDrawing(plain);
        renderer->setNearestOneToOne(nearest);
        // The device's counters are running totals, so a copy is taken here and subtracted
        // afterwards to leave this frame's share.
        const platform::DeviceStats before = device->getStats();
        renderer->beginFrame();
        game.draw();
        renderer->endFrame();
        // Both switches go back to their usual values, so a drawing mode never leaks into the next
        // frame.
        renderer->setPlainDrawing(false);
        renderer->setNearestOneToOne(true);
        sDrawn out;
        out.pixels = device->readPixels({0, 0, kWidth, kHeight});
        out.covered = device->getStats().coveredPixels - before.coveredPixels;
        out.draws = device->getStats().drawCalls - before.drawCalls;
        return out;
    }

    SDL_Window* m_window = nullptr;
    std::unique_ptr<missiontest::cMissionServices> m_services;
    gfxParticleHost m_particleHost;
    std::unique_ptr<cExplodingManager> m_effects;
};

} // namespace

TEST_F(MissionFrameGL, OptimisedFrameShowsThePlainFramesPicture)
{
    // The benchmark's map, with towers firing at a full road.
    cGame& game = m_services->build(cWorld::findWorldIndex(300), 0);
    game.setPaused(false);
    int towers = 0;
    // Builds up to 12 towers and cycles through four kinds. Only a place that is free and really
    // built on counts, so the kind advances only after a success.
    for (const Vector2& at : missiontest::placesBesideTheRoad(game)) {
        if (towers >= 12)
            break;
        if (game.getTowersManager()->isPlaceFree(at, nullptr) && missiontest::buildTowerAt(game, towers % 4, at))
            ++towers;
    }
    game.getTowersManager()->cancelDrag();
    ASSERT_GT(towers, 0);
    const auto& paths = game.getWorld()->getPaths();
    ASSERT_FALSE(paths.empty());
    for (int n = 0; n < 40; ++n) {
        const cPath& path = *paths[size_t(n) % paths.size()];
        // Spreads the enemies along the road: the factor grows by 0.02 for each one, from 0 at the
        // start of a path to 0.78 of its samples for the last. On a path of 500 samples, number 10
        // starts at sample 100.
        game.getEnemyManager()->spawn(n % 9, 0xFFFFFFFFu, path.getId(), 0.02f * float(n) * float(path.getSampleCount()));
    }
    for (int i = 0; i < 90; ++i) {
        // Three seconds are played in 90 steps, and the lives are refilled before each so that
        // enemies reaching the end cannot lose the mission.
        m_services->state->m_lives = 1000;
        m_services->update(1.0f / 30.0f);
    }
    // Without particles their batching would not be exercised and the comparison would prove less
    // than it claims.
    ASSERT_GT(m_effects->getParticleTotal(), 0) << "the frame should show particles";

    // No update runs between the three drawings, so differences come from the way of drawing and
    // not from the game moving on.
    const sDrawn plain = drawFrame(game, true);
    const sDrawn optimised = drawFrame(game, false);
    const sDrawn linear = drawFrame(game, true, false);
    ASSERT_EQ(plain.pixels.size(), size_t(kWidth * kHeight));
    ASSERT_EQ(optimised.pixels.size(), plain.pixels.size());
    ASSERT_EQ(linear.pixels.size(), plain.pixels.size());
    const sDifference d = difference(plain.pixels, optimised.pixels);
    EXPECT_LE(d.worst, 2) << d.differing << " pixels differ by more than 2 levels, the most " << d.worst << " at ("
                          << d.worstAt % kWidth << ", " << d.worstAt / kWidth << ")";
    // This gap is only printed, because it includes the intended change from linear to nearest
    // filtering.
    const sDifference filtered = difference(linear.pixels, optimised.pixels);
    std::printf("nearest filtering of 1:1 pictures: %zu pixels differ by more than 2 levels from the linearly "
                "filtered frame, the most by %d\n",
                filtered.differing, filtered.worst);
    // Shaded pixels must really drop, while the number of draw calls may stay equal but not grow.
    EXPECT_LT(optimised.covered, plain.covered);
    EXPECT_LE(optimised.draws, plain.draws);
    // Shaded pixels are given in screens of 480000, so 720000 prints as 1.50; values above 1 mean
    // that pixels were drawn over more than once.
    std::printf("plain: %.2f screens shaded, %u draws; optimised: %.2f screens, %u draws\n",
                double(plain.covered) / (kWidth * kHeight), plain.draws,
                double(optimised.covered) / (kWidth * kHeight), optimised.draws);
}
