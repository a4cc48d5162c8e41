// The comics: the camera's way over the canvas on different logical
// screens, the hand's phase by its frame rate, the closing darkening, and
// comics data with parts missing.
#include "system/shellFixture.h"

#include "system/render/gfxAnimation.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/render/screenFade.h"
#include "system/screens/cComics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

using namespace shelltest;

namespace {

const std::string kComics = R"(<comics>
    <bg texture='page.png' position='0 0'/>
    <hand fps='FPS' position='1150 570'><frame texture='hand.png'/><frame texture='hand.png'/></hand>
  </comics>)";

class Comics : public testing::Test {
protected:
    void SetUp() override
    {
        std::vector<uint8_t> rgba(16 * 16 * 4, 255);
        services.files.files["page.png"] = gfxtest::encodePng(16, 16, rgba);
        services.files.files["hand.png"] = gfxtest::encodePng(16, 16, rgba);
        data("30");
    }
    void TearDown() override
    {
        resetScreenFade();
        gfxRenderer::destroyInstance();
    }
    void data(const std::string& fps)
    {
        std::string text = kComics;
        text.replace(text.find("FPS"), 3, fps);
        services.addFile("comics/comics.xml", text);
    }
    void startRenderer()
    {
        gfxRenderer::getInstance()->init(256, services.graphics->getWidth(), services.graphics->getHeight());
    }
    std::unique_ptr<cComics> load()
    {
        auto comics = std::make_unique<cComics>();
        comics->prepare();
        EXPECT_TRUE(comics->loadStep());
        return comics;
    }
    // One frame as the shell runs it: the comics' update, the fade, the draw.
    int frame(cComics& comics, float dt)
    {
        const int result = comics.update(dt);
        updateScreenFade(dt);
        gfxRenderer::getInstance()->beginFrame();
        comics.draw();
        gfxRenderer::getInstance()->endFrame();
        return result;
    }
    std::array<float, 16> projection() const
    {
        std::array<float, 16> m{};
        services.device->getTransform(platform::Transform::Projection, m.data());
        return m;
    }

    cShellServices services;
};

void expectView(const cComics& comics, float left, float top, float right, float bottom)
{
    Engine::Vector2 topLeft, bottomRight;
    comics.getView(topLeft, bottomRight);
    EXPECT_NEAR(topLeft.x, left, 0.01f);
    EXPECT_NEAR(topLeft.y, top, 0.01f);
    EXPECT_NEAR(bottomRight.x, right, 0.01f);
    EXPECT_NEAR(bottomRight.y, bottom, 0.01f);
}

} // namespace

// From the close-up to one screen of canvas ending at its lower right corner,
// halfway at 1 - cos(pi/4) of the way; the screen's own projection is back
// after every draw, so what is drawn after the comics is not moved.
TEST_F(Comics, CameraWidensToTheLowerRightScreenOfTheCanvas)
{
    struct Case {
        const char* name;
        bool fullscreen;
        float endLeft, endTop;
    };
    const Case cases[] = {
        {"800x600 window", false, 566, 168},
        // The logical screen keeps its size in full screen; only its picture grows.
        {"fullscreen on 1920x1080: still 800x600", true, 566, 168},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fullscreen) {
            services.settings.set("graphics", "fullscreen", "1");
            services.graphics->requestModeChange(true);
            services.graphics->present();
            ASSERT_TRUE(services.graphics->isFullscreen());
        }
        startRenderer();
        const Engine::Vector2 origin(0, 0),
            screen(float(services.graphics->getWidth()), float(services.graphics->getHeight()));
        gfxRenderer::getInstance()->setOrtho(&origin, &screen);
        const std::array<float, 16> plain = projection();

        auto comics = load();
        EXPECT_EQ(comics->getPhase(), cComics::PHASE_CAMERA);
        expectView(*comics, 1015, 485, 1366, 684);
        frame(*comics, 0.5f);
        const float a = 1.0f - std::cos(3.14159265f / 4.0f);
        expectView(*comics, 1015 + (c.endLeft - 1015) * a, 485 + (c.endTop - 485) * a, 1366, 684 + (768 - 684) * a);
        EXPECT_EQ(projection(), plain);
        frame(*comics, 0.5f);
        EXPECT_EQ(comics->getPhase(), cComics::PHASE_HAND);
        expectView(*comics, c.endLeft, c.endTop, 1366, 768);
        EXPECT_NEAR(1366 - c.endLeft, screen.x, 0.01f);
        EXPECT_NEAR(768 - c.endTop, screen.y, 0.01f);
        EXPECT_EQ(projection(), plain);
        comics.reset();
        resetScreenFade();
        gfxRenderer::destroyInstance();
    }
}

// The hand plays three of its frames, then the screen darkens over 0.6 s
// and only then the comics report that they are done.
TEST_F(Comics, HandPhaseLastsThreeFramesThenTheScreenDarkens)
{
    struct Case {
        const char* fps;
        float before, after; // seconds into the hand's phase
    };
    const Case cases[] = {{"30", 0.075f, 0.125f}, {"1", 2.9f, 3.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        data(c.fps);
        startRenderer();
        auto comics = load();
        frame(*comics, 1.0f);
        ASSERT_EQ(comics->getPhase(), cComics::PHASE_HAND);
        ASSERT_TRUE(comics->getHand()->isPlaying());
        frame(*comics, c.before);
        EXPECT_EQ(comics->getPhase(), cComics::PHASE_HAND);
        EXPECT_EQ(frame(*comics, c.after - c.before), 0);
        EXPECT_EQ(comics->getPhase(), cComics::PHASE_CLOSING);
        EXPECT_FALSE(comics->isFinished());
        EXPECT_EQ(frame(*comics, 0.5f), 0);
        int result = 0;
        for (int i = 0; i < 3 && !result; ++i)
            result = frame(*comics, 0.1f);
        EXPECT_EQ(result, 1);
        comics.reset();
        resetScreenFade();
        gfxRenderer::destroyInstance();
    }
}

// Whatever of the page and the hand exists is shown, and the comics run to
// their end.
TEST_F(Comics, MissingPartsAreLeftOutAndTheComicsStillEnd)
{
    const char* layouts[] = {nullptr, "<comics/>", "<comics><bg texture='page.png'/></comics>",
                             "<comics><hand><frame texture='hand.png'/></hand></comics>",
                             "<comics><bg texture='nothing.png'/><hand fps='0'/></comics>"};
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout ? layout : "no file");
        services.files.files.erase("comics/comics.xml");
        if (layout)
            services.addFile("comics/comics.xml", layout);
        startRenderer();
        auto comics = load();
        int result = 0;
        for (int i = 0; i < 100 && !result; ++i)
            result = frame(*comics, 0.1f);
        EXPECT_EQ(result, 1);
        comics->unload();
        comics.reset();
        resetScreenFade();
        gfxRenderer::destroyInstance();
    }
}
