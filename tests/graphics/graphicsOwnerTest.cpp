// The graphics owner and the texture resource over the recording device.
#include "cGraphics.h"
#include "cTexture.h"
#include "graphicsFakes.h"
#include "log.h"
#include "platform/recordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using namespace Engine;
using namespace platform;
using gfxtest::cFakeDisplay;
using gfxtest::cFakeFileManager;
using gfxtest::cFakeSettings;

namespace {

// Collects log lines while it lives and then puts the previous sink back. The sink holds a pointer
// to this object, so it must not be copied or moved. Declared ahead of a Fixture it is destroyed
// after it, and so it also sees what the owner logs on its way up and down.
struct LogCapture {
    std::vector<std::string> lines;
    LogSink previous;
    LogCapture()
    {
        previous = setLogSink([this](std::string_view, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { setLogSink(previous); }
    // Matches the text anywhere in a line, so a test can look for a tag or a file name without
    // knowing the whole wording.
    bool has(const std::string& text) const
    {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Builds a cGraphics on a fake desktop with the recording device.
struct Fixture {
    // Not passed to cGraphics, yet the keys set here decide the owner's state, so it must exist
    // and be filled before the owner is built. Members are destroyed in reverse order, so it also
    // outlives graphics.
    cFakeSettings settings;
    // Borrowed, like device below: the owner receives the display by a moved pointer and the
    // device as the factory's result. Neither pointer may be used once graphics is gone.
    cFakeDisplay* display = nullptr;
    cRecordingDevice* device = nullptr;
    std::unique_ptr<cGraphics> graphics;

    // `keys`: further keys of the settings section "graphics".
    Fixture(int desktopW, int desktopH, bool fullscreen, int frame = 0, bool pow2 = false,
            const std::map<std::string, std::string>& keys = {})
    {
        settings.set("graphics", "fullscreen", fullscreen ? "1" : "0");
        // Written after the fullscreen flag, so an entry called "fullscreen" in keys would replace
        // it.
        for (const auto& [key, value] : keys)
            settings.set("graphics", key, value);
        auto d = std::make_unique<cFakeDisplay>(desktopW, desktopH, frame);
        // Taken before the move below empties d.
        display = d.get();
        graphics = std::make_unique<cGraphics>(
            std::move(d), [this, pow2](void*, const PresentParams& p, std::string*) {
                auto dev = std::make_unique<cRecordingDevice>();
                dev->roundTexturesToPowerOfTwo = pow2;
                // The device is brought up with the owner's parameters, which makes resetCount 1
                // before a test begins. clearCalls then empties the call record, so count() leaves
                // that first reset out.
                dev->reset(p);
                dev->clearCalls();
                // Taken while dev still owns the object; returning dev hands the ownership to the
                // owner.
                device = dev.get();
                return dev;
            });
    }
};

} // namespace

// The expected rows follow one rule: the scale is the smaller of w / 800 and h / 600, the box is
// 800 and 600 times that scale rounded to the nearest pixel, and the offset is half of what is
// left, rounded down.
TEST(ScreenLayout, PictureFitsAnyWindow)
{
    // The logical screen keeps its size; its picture is scaled by one factor
    // to the largest whole-pixel size the window holds, centred.
    struct Case {
        int w, h;
        float scale;
        int boxW, boxH;
        float offX, offY;
    };
    // For 1000x700 the factors are 1.25 across and 1.1667 down. The smaller gives 933.33 by 700,
    // rounded to 933, and of the 67 columns left 33 go to the left. For 801x10000 the height
    // 600.75 rounds up to 601, and half of the remaining 9399 rows gives 4699.
    const Case cases[] = {
        {1920, 1080, 1.8f, 1440, 1080, 240, 0},    // wide desktop: bars left and right
        {1280, 1024, 1.6f, 1280, 960, 0, 32},      // 5:4 desktop: bars above and below
        {1366, 768, 1.28f, 1024, 768, 171, 0},     // odd margin: the extra pixel goes right
        {768, 1024, 0.96f, 768, 576, 0, 224},      // portrait
        {800, 600, 1.f, 800, 600, 0, 0},           // the window as placed: no bars
        {1000, 700, 700.f / 600, 933, 700, 33, 0}, // dragged larger
        {640, 480, 0.8f, 640, 480, 0, 0},          // dragged smaller, same aspect
        {801, 10000, 1.00125f, 801, 601, 0, 4699}, // rounding never leaves the window
        {1, 1, 1.f / 800, 1, 1, 0, 0},             // the smallest window still has a pixel
    };
    for (const Case& c : cases) {
        const sScreenLayout s = computeScreenLayout(c.w, c.h, 800, 600);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The scale is the exact factor, not the rounded box divided by 800, so it is compared
        // with a tolerance while the boxes must match to the pixel.
        EXPECT_NEAR(s.scale, c.scale, 1e-5);
        EXPECT_EQ(s.width, 800);
        EXPECT_EQ(s.height, 600);
        EXPECT_EQ(s.letterboxWidth, c.boxW);
        EXPECT_EQ(s.letterboxHeight, c.boxH);
        EXPECT_FLOAT_EQ(s.letterboxOffsetX, c.offX);
        EXPECT_FLOAT_EQ(s.letterboxOffsetY, c.offY);
        // Rounding the box up must not push its far edge out of the window: in the first row 240 +
        // 1440 = 1680, within 1920.
        EXPECT_LE(s.letterboxOffsetX + float(s.letterboxWidth), float(c.w));
        EXPECT_LE(s.letterboxOffsetY + float(s.letterboxHeight), float(c.h));
    }
    // No window size known: the picture at its own size.
    const sScreenLayout none = computeScreenLayout(0, 0, 800, 600);
    // Scaling to a size of zero would leave no picture, so the factor falls back to 1.
    EXPECT_EQ(none.scale, 1.f);
    EXPECT_EQ(none.letterboxWidth, 800);
    EXPECT_EQ(none.letterboxHeight, 600);
}

// The smaller of 1920 / 800 = 2.4 and 1080 / 600 = 1.8 wins, so the picture is 1440x1080 and the
// 480 spare columns split into 240 on each side.
TEST(GraphicsOwner, FullscreenOnWideDesktop)
{
    Fixture f(1920, 1080, true);
    cGraphics& g = *f.graphics;
    EXPECT_TRUE(g.isFullscreen());
    EXPECT_FLOAT_EQ(g.getScale(), 1.8f);
    EXPECT_EQ(g.getWidth(), 800);
    EXPECT_EQ(g.getHeight(), 600);
    EXPECT_EQ(g.getScreenWidth(), 1440);
    EXPECT_EQ(g.getScreenHeight(), 1080);
    // The back buffer has the size of the picture, not of the desktop; the bars come from the
    // position in the present parameters.
    EXPECT_EQ(f.device->getBackBufferWidth(), 1440);
    EXPECT_EQ(f.device->getPresentParams().x, 240);
    EXPECT_EQ(f.device->getPresentParams().y, 0);
    EXPECT_TRUE(f.display->fullscreen);
    EXPECT_FLOAT_EQ(g.getLayout().letterboxScaleX, 1.8f);

    Vector2 p(240, 0);
    // The same vector is input and output, so the mapping has to work in place.
    g.screenToLogical(p, p);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
    Vector2 q;
    // The far corner of the picture: (1680 - 240) / 1.8 = 800 and 1080 / 1.8 = 600.
    // logicalToScreen below goes the other way, 800 * 1.8 + 240 = 1680.
    g.screenToLogical(Vector2(1680, 1080), q);
    EXPECT_FLOAT_EQ(q.x, 800);
    EXPECT_FLOAT_EQ(q.y, 600);
    Vector2 back;
    g.logicalToScreen(Vector2(800, 600), back);
    EXPECT_FLOAT_EQ(back.x, 1680);
    EXPECT_FLOAT_EQ(back.y, 1080);
}

TEST(GraphicsOwner, PointerMapsOntoThePicture)
{
    // 1000x700 window: picture 933x700 at x 33, scale 933/800 across.
    Fixture f(1920, 1080, false);
    cGraphics& g = *f.graphics;
    // Editing the client rectangle plays a user's drag. The owner takes up the new size in
    // present, so that call must come before the mapping is tested.
    f.display->client.width = 1000;
    f.display->client.height = 700;
    g.present();
    struct Case {
        float x, y;
        bool inside;
        float lx, ly;
    };
    // The axes have slightly different factors because the box is rounded to whole pixels: 1.16625
    // across and 1.16667 down.
    const float sx = 933.f / 800, sy = 700.f / 600;
    // A point outside the picture is answered with false but still gets a position: at (10, 350) x
    // is held at 0 while y maps as usual, 350 / sy = 300.
    const Case cases[] = {
        {33, 0, true, 0, 0},                         // the picture's top-left pixel
        {33 + 400 * sx, 300 * sy, true, 400, 300},   // its centre
        {33 + 799.5f * sx, 599.5f * sy, true, 799.5f, 599.5f},
        {10, 350, false, 0, 350 / sy},               // on the left bar: held at the left edge
        {990, 350, false, 800, 350 / sy},            // on the right bar: held at the right edge
        {500, -5, false, (500 - 33) / sx, 0},        // above the window
        {2000, 2000, false, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Vector2 out;
        EXPECT_EQ(g.pointerToLogical(Vector2(c.x, c.y), out), c.inside);
        // In the rows that expect 800 or 600 two checks meet: the value must lie within 0.001 of
        // the edge and yet truncate to 799 or 599, so the clamp has to end just below it.
        EXPECT_NEAR(out.x, c.lx, 1e-3);
        EXPECT_NEAR(out.y, c.ly, 1e-3);
        // Whatever the pointer does, it names a pixel of the picture.
        EXPECT_LT(int(out.x), 800);
        EXPECT_LT(int(out.y), 600);
    }
}

TEST(GraphicsOwner, ResizedWindowRefitsThePictureAtThePresent)
{
    Fixture f(1920, 1080, false);
    cGraphics& g = *f.graphics;
    // Unlike the owner's own projection, whose first element is 2 / 800, so a reset that put that
    // one back would show in the comparison at the end.
    const float game[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    f.device->setTransform(Transform::Projection, game);
    // A copy, because the steps below edit the display's rectangle in place.
    const ScreenRect placed = f.display->client;

    struct Step {
        int w, h;
        int boxW, boxH, x, y;
    };
    // Each size differs from the one before, so each present has to refit. In 800x900 the width
    // limits the scale to 1, and the 300 spare rows put the picture at y 150.
    const Step steps[] = {
        {1000, 700, 933, 700, 33, 0},
        {640, 480, 640, 480, 0, 0},
        {800, 900, 800, 600, 0, 150},
        {800, 600, 800, 600, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        f.display->client.width = s.w;
        f.display->client.height = s.h;
        g.present();
        const PresentParams& p = f.device->getPresentParams();
        EXPECT_EQ(p.width, s.boxW);
        EXPECT_EQ(p.height, s.boxH);
        EXPECT_EQ(p.x, s.x);
        EXPECT_EQ(p.y, s.y);
        EXPECT_EQ(g.getScreenWidth(), s.boxW);
        EXPECT_EQ(g.getWidth(), 800); // the game's layouts never change
        EXPECT_EQ(g.getHeight(), 600);
    }
    // The user's size is kept: the window is not placed again, and the
    // game's projection survives the resets.
    EXPECT_EQ(f.display->client.x, placed.x);
    float now[16];
    f.device->getTransform(Transform::Projection, now);
    EXPECT_TRUE(std::equal(now, now + 16, game));
    // An unchanged window costs no reset.
    const unsigned resets = f.device->resetCount;
    g.present();
    EXPECT_EQ(f.device->resetCount, resets);
}

// The client area is what gets centred: (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240.
// Centring the framed window of 808x616 would have put the client at y 244.
TEST(GraphicsOwner, WindowedPlacementAndStates)
{
    Fixture f(1920, 1080, false, 4);
    cGraphics& g = *f.graphics;
    EXPECT_FALSE(g.isFullscreen());
    EXPECT_EQ(g.getScale(), 1.f);
    EXPECT_EQ(f.display->client.width, 800);
    EXPECT_EQ(f.display->client.x, 560);
    EXPECT_EQ(f.display->client.y, 240);
    Vector2 p(10, 20);
    // With scale 1 and no bars, window and logical coordinates are the same.
    g.screenToLogical(p, p);
    EXPECT_FLOAT_EQ(p.x, 10);

    // States every drawing code relies on.
    iRenderDevice& d = *f.device;
    EXPECT_EQ(d.getRenderState(RenderState::AlphaBlend), 1u);
    EXPECT_EQ(d.getRenderState(RenderState::AlphaTest), 1u);
    EXPECT_EQ(d.getRenderState(RenderState::AlphaFunc), uint32_t(CompareFunc::Greater));
    // Ordinary transparency: the source counts by its alpha and what is already drawn by one minus
    // that alpha.
    EXPECT_EQ(d.getRenderState(RenderState::SrcBlend), uint32_t(BlendFactor::SrcAlpha));
    EXPECT_EQ(d.getRenderState(RenderState::DestBlend), uint32_t(BlendFactor::InvSrcAlpha));
    EXPECT_EQ(d.getRenderState(RenderState::Lighting), 0u);
    EXPECT_EQ(d.getRenderState(RenderState::Cull), uint32_t(CullMode::None));
    EXPECT_EQ(d.getRenderState(RenderState::DepthTest), 0u);
    EXPECT_EQ(d.getStageState(0, StageState::AddressU), uint32_t(Address::Clamp));
    float proj[16];
    d.getTransform(Transform::Projection, proj);
    // The projection takes logical pixels to clip space: x runs from 0..800 to -1..1, so 400 gives
    // 400 * 2 / 800 - 1 = 0. The negative y factor with the shift of +1 puts y 0 at the top.
    EXPECT_FLOAT_EQ(proj[0], 2.f / 800);
    EXPECT_FLOAT_EQ(proj[5], -2.f / 600);
    EXPECT_FLOAT_EQ(proj[12], -1);
    EXPECT_FLOAT_EQ(proj[13], 1);
}

TEST(GraphicsOwner, WindowFrameIsKeptOnScreen)
{
    // The title bar (12) is taller than the centring margin (8): the window
    // moves down so its frame starts at the top edge, keeping its size.
    Fixture f(1920, 616, false, 4);
    // The 616 rows hold exactly 12 of title bar, 600 of client and 4 of lower frame, so the window
    // still counts as fitting.
    EXPECT_FALSE(f.graphics->isFullscreen());
    EXPECT_EQ(f.display->client.y, 12);
    EXPECT_EQ(f.display->client.height, 600);
}

// Window sizes and sprite reserves past any screen (their centring and
// scaling would overflow) or that are no number give the defaults.
TEST(GraphicsOwner, UnusableWindowSizesAndSpriteReservesGiveTheDefaults)
{
    struct Case {
        const char* width;
        const char* height;
        const char* reserve;
        bool fullscreen;
    } cases[] = {
        {"-2147483648", "2000000000", "-1", false},
        {"2000000000", "2000000000", "4294967295", true},
        {"0", "-600", "0", false},
        {"wide", "600px", "many", true},
        {"99999999999999999999", "1e9", "1e9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        // A new capture for each row, so a warning from an earlier row cannot satisfy a later one.
        // It comes before the fixture because the checked warnings are logged while the owner is
        // built.
        LogCapture log;
        Fixture f(1920, 1080, c.fullscreen, 0, false,
                  {{"width", c.width}, {"height", c.height}, {"reserve_sprite_count", c.reserve}});
        cGraphics& g = *f.graphics;
        EXPECT_EQ(g.isFullscreen(), c.fullscreen);
        EXPECT_EQ(g.getWidth(), 800);  // full screen letterboxes the configured size
        EXPECT_EQ(g.getHeight(), 600);
        EXPECT_EQ(g.getSpriteReserve(), 1024u);
        // Full-screen rows have no window position to check. In the others 560 and 240 show that
        // the centring used the default size and not the configured one.
        if (!c.fullscreen) {
            EXPECT_EQ(f.display->client.x, 560);
            EXPECT_EQ(f.display->client.y, 240);
        }
        EXPECT_TRUE(log.has("(WW) Setting graphics/width"));
        // For "600px" the height alone proves nothing, as 600 is also the default; the warning
        // shows that the text was refused and not read up to its first letter.
        EXPECT_TRUE(log.has("(WW) Setting graphics/height"));
        EXPECT_TRUE(log.has("(WW) Setting graphics/reserve_sprite_count"));
    }
}

TEST(GraphicsOwner, TooLargeWindowSwitchesToFullscreen)
{
    cFakeSettings* settings = nullptr;
    {
        // The client of 800x600 would just fit this desktop, but the frame raises the height to
        // 616 against the 600 available.
        Fixture f(1024, 600, false, 4);
        settings = &f.settings;
        EXPECT_TRUE(f.graphics->isFullscreen());
        // The owner writes its decision back, so the stored setting agrees with the mode really in
        // use.
        EXPECT_EQ(*settings->find("graphics", "fullscreen"), "1");
    }
}

TEST(GraphicsOwner, ModeChangeTakesEffectAtPresent)
{
    Fixture f(1920, 1080, false);
    cGraphics& g = *f.graphics;
    // The request is made with true in both directions, so the wanted mode comes from this
    // setting. It must be written before present carries the change out.
    f.settings.set("graphics", "fullscreen", "1");
    g.requestModeChange(true);
    g.present();
    EXPECT_TRUE(g.isFullscreen());
    EXPECT_FALSE(g.isModeChangePending());
    EXPECT_EQ(f.device->getBackBufferWidth(), 1440);
    // The logical size is the same in both modes; what grew to 1440 is the back buffer.
    EXPECT_EQ(g.getWidth(), 800);
    // The fixed states are back after the reset.
    EXPECT_EQ(f.device->getRenderState(RenderState::AlphaTest), 1u);

    // And back: the window is placed at the logical size again.
    f.settings.set("graphics", "fullscreen", "0");
    g.requestModeChange(true);
    g.present();
    EXPECT_FALSE(g.isFullscreen());
    EXPECT_FALSE(f.display->fullscreen);
    EXPECT_EQ(f.display->client.width, 800);
    EXPECT_EQ(f.device->getBackBufferWidth(), 800);
    // Back from 240: a full-screen offset left over would shift the picture inside the window.
    EXPECT_EQ(f.device->getPresentParams().x, 0);
}

TEST(GraphicsOwner, ModeChangeFromFullscreenDroppedWhenWindowCannotFit)
{
    // Full screen works on this small desktop by scaling down to 0.8, but an 800x600 window with
    // its frame cannot fit.
    Fixture f(640, 480, true, 4);
    cGraphics& g = *f.graphics;
    f.settings.set("graphics", "fullscreen", "0");
    g.requestModeChange(true);
    const unsigned resets = f.device->resetCount;
    g.present();
    EXPECT_TRUE(g.isFullscreen());
    // The request is used up even though nothing changed; left pending, it would be tried again at
    // each present.
    EXPECT_FALSE(g.isModeChangePending());
    EXPECT_EQ(f.device->resetCount, resets);
}

TEST(GraphicsOwner, LostDeviceWaitsAndResetsWhenItCan)
{
    Fixture f(1920, 1080, false);
    cGraphics& g = *f.graphics;
    f.device->presentAnswer = DeviceStatus::Lost;
    // Lost means that a reset is not possible yet, so the owner has to wait. NotReset, set further
    // down, means that it may try.
    f.device->statusAnswer = DeviceStatus::Lost;
    g.present();
    EXPECT_EQ(f.device->resetCount, 1u); // the one from creation in the fixture
    f.device->statusAnswer = DeviceStatus::NotReset;
    // Disturbs one of the owner's fixed states, so the last check cannot pass on a value left from
    // before the reset.
    f.device->setRenderState(RenderState::AlphaTest, 0);
    g.present();
    EXPECT_EQ(f.device->resetCount, 2u);
    EXPECT_EQ(f.device->getRenderState(RenderState::AlphaTest), 1u);
}

TEST(GraphicsOwner, ResetRetriesAreBoundedPerFrame)
{
    LogCapture capture;
    Fixture f(1920, 1080, false);
    cGraphics& g = *f.graphics;
    f.device->presentAnswer = DeviceStatus::Lost;
    f.device->statusAnswer = DeviceStatus::NotReset;
    // Far more refusals than one frame makes attempts, so it is the limit and not a success that
    // ends the loop.
    f.device->resetsToRefuse = 1000;
    g.present(); // gives up after a few tries instead of looping
    EXPECT_EQ(f.device->count("reset "), size_t(cGraphics::kResetAttemptsPerFrame));
    EXPECT_TRUE(capture.has("(WW) "));
    // Emptying the record makes the next counts cover a single frame.
    f.device->clearCalls();
    g.present(); // the next frame tries again before presenting
    EXPECT_EQ(f.device->count("reset "), size_t(cGraphics::kResetAttemptsPerFrame));
    // While the reset is outstanding the frame must end without presenting.
    EXPECT_EQ(f.device->count("present"), 0u);
    f.device->resetsToRefuse = 0;
    f.device->clearCalls();
    g.present();
    EXPECT_EQ(f.device->count("reset "), 1u);
    // Refused attempts appear in the call record but do not raise resetCount: it holds the one
    // from creation and this one.
    EXPECT_EQ(f.device->resetCount, 2u);
    f.device->clearCalls();
    g.present();
    // After the successful reset the frames are ordinary again, with one present and no further
    // reset.
    EXPECT_EQ(f.device->count("present"), 1u);
    EXPECT_EQ(f.device->count("reset "), 0u);
}

TEST(GraphicsOwner, DeviceThatCannotBeCreatedEndsStartUp)
{
    LogCapture capture;
    cFakeSettings settings;
    bool threw = false;
    try {
        // The factory reports failure by returning a null device and putting the reason in the
        // string. The owner logs that reason and throws a fixed text.
        cGraphics g(std::make_unique<cFakeDisplay>(1920, 1080), [](void*, const PresentParams&, std::string* e) {
            *e = "no visual";
            return std::unique_ptr<iRenderDevice>();
        });
    } catch (const char* message) {
        threw = true;
        EXPECT_STREQ(message, "Can't create Direct3D.");
    }
    EXPECT_TRUE(threw);
    EXPECT_TRUE(capture.has("no visual"));
    // The constructor threw, so the destructor of cGraphics does not run. The global instances
    // must be clear all the same, or the next owner would be refused as in SecondOwnerThrows.
    EXPECT_EQ(iGraphics::getInstance(), nullptr);
    EXPECT_EQ(iGraphResourceCreator::getInstance(), nullptr);
}

TEST(GraphicsOwner, SecondOwnerThrows)
{
    Fixture f(1920, 1080, false);
    const char* message = nullptr;
    try {
        cGraphics second(std::make_unique<cFakeDisplay>(800, 600),
                         [](void*, const PresentParams&, std::string*) { return std::make_unique<cRecordingDevice>(); });
    } catch (const char* m) {
        message = m;
    }
    EXPECT_STREQ(message, "Object already exist.");
    // Unwinding the refused object must not clear or replace the registration of the first one.
    EXPECT_EQ(iGraphics::getInstance(), f.graphics.get());
    EXPECT_EQ(iGraphResourceCreator::getInstance(), f.graphics.get());
}

TEST(GraphicsOwner, IsSupportedImage)
{
    Fixture f(1920, 1080, false);
    const cGraphics& g = *f.graphics;
    // The three letters alone are not enough; the format byte has to follow.
    EXPECT_FALSE(g.isSupportedImage("RAW", 3));
    EXPECT_TRUE(g.isSupportedImage("RAW\x01", 4));
    // The JPEG sample has zeros after its first two bytes, so those two are enough to recognise
    // it.
    const uint8_t png[] = {0x89, 'P', 'N', 'G'}, jng[] = {0x8B, 'J', 'N', 'G'}, jpg[] = {0xFF, 0xD8, 0, 0};
    EXPECT_TRUE(g.isSupportedImage(png, 4));
    EXPECT_TRUE(g.isSupportedImage(jng, 4));
    EXPECT_TRUE(g.isSupportedImage(jpg, 4));
    std::vector<uint8_t> pvr(49, 0);
    // The mark sits at bytes 44 to 47. The same bytes pass with a length of 49 and fail with 48,
    // so data must follow the mark.
    std::memcpy(&pvr[44], "PVR!", 4);
    EXPECT_TRUE(g.isSupportedImage(pvr.data(), 49));
    EXPECT_FALSE(g.isSupportedImage(pvr.data(), 48));
    EXPECT_FALSE(g.isSupportedImage("GIF89a", 6));
}

TEST(GraphicsOwner, RawTexturesCopyRowsAtThePitch)
{
    Fixture f(1920, 1080, false);
    // Makes a texture row longer than an image row. Copying the pixels as a single block would
    // then put the second row in the wrong place.
    f.device->texturePitchPadding = 6;
    const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (uint8_t format : {uint8_t(1), uint8_t(2), uint8_t(3), uint8_t(7)}) {
        // Format 7 has four bytes a pixel and the others two. Widths of 1 and 2 keep each row at 4
        // bytes, so three rows use exactly the 12 sample bytes.
        const unsigned bpp = format == 7 ? 4 : 2;
        const unsigned w = format == 7 ? 1 : 2;
        const auto raw = gfxtest::makeRaw(format, w, 3, std::vector<uint8_t>(pixels.begin(), pixels.begin() + w * 3 * bpp));
        std::unique_ptr<iTexture> t;
        uint32_t size[2] = {};
        ASSERT_TRUE(f.graphics->createTexture(raw.data(), uint32_t(raw.size()), t, Pool::Default, size, 0, 0));
        EXPECT_EQ(size[0], w);
        EXPECT_EQ(size[1], 3u);
        const PixelFormat expected = format == 1   ? PixelFormat::R5G6B5
                                     : format == 2 ? PixelFormat::A4R4G4B4
                                     : format == 3 ? PixelFormat::A1R5G5B5
                                                   : PixelFormat::A8R8G8B8;
        EXPECT_EQ(t->getFormat(), expected);
        unsigned pitch = 0;
        const uint8_t* p = t->lock(pitch, true);
        EXPECT_EQ(pitch, w * bpp + 6);
        // The pitch is 4 + 6 = 10, so row 2 starts at byte 20 of the texture but at byte 8 of the
        // source.
        for (unsigned y = 0; y < 3; ++y)
            EXPECT_EQ(0, std::memcmp(p + y * pitch, &pixels[y * w * bpp], w * bpp)) << int(format) << " row " << y;
        t->unlock();
    }
}

TEST(GraphicsOwner, RefusedImagesMakeNoTexture)
{
    LogCapture capture;
    Fixture f(1920, 1080, false);
    std::unique_ptr<iTexture> t;
    // Starts at 9 to show that a refused image leaves the sizes alone.
    uint32_t size[2] = {9, 9};
    // A 4x4 image in format 7 needs 64 bytes, one more than it gets here.
    const auto shortRaw = gfxtest::makeRaw(7, 4, 4, std::vector<uint8_t>(63));
    EXPECT_FALSE(f.graphics->createTexture(shortRaw.data(), uint32_t(shortRaw.size()), t, Pool::Managed, size, 0, 0));
    EXPECT_FALSE(f.graphics->createTexture("GIF89a....", 10, t, Pool::Managed, size, 0, 0));
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(size[0], 9u);
    EXPECT_TRUE(capture.has("Failed to create texture"));

    // A valid image, so this last failure can come from the device alone.
    const auto raw = gfxtest::makeRaw(7, 1, 1, {1, 2, 3, 4});
    f.device->refuseTextures = true;
    EXPECT_FALSE(f.graphics->createTexture(raw.data(), uint32_t(raw.size()), t, Pool::Managed, size, 0, 0));
}

TEST(GraphicsOwner, EmptyTextureIsCleared)
{
    Fixture f(1920, 1080, false);
    std::unique_ptr<iTexture> t;
    uint32_t size[2] = {};
    // Null data of length 0 asks for an empty texture; its size then comes from the last two
    // arguments.
    ASSERT_TRUE(f.graphics->createTexture(nullptr, 0, t, Pool::Default, size, 64, 32));
    EXPECT_EQ(t->getWidth(), 64u);
    EXPECT_EQ(t->getFormat(), PixelFormat::A8R8G8B8);
    unsigned pitch = 0;
    const uint8_t* p = t->lock(pitch, true);
    // Covers pitch * 32 bytes, so any padding at the row ends must be zero too.
    EXPECT_TRUE(std::all_of(p, p + pitch * 32, [](uint8_t b) { return b == 0; }));
    t->unlock();
}

TEST(Texture, UvScaleAndMemoryCounterOnARoundingDevice)
{
    LogCapture capture;
    Fixture f(1920, 1080, false, 0, true);
    cFakeFileManager files;
    // The device rounds 100x50 up to 128x64, so image size and texture size differ in what
    // follows.
    files.files["tex/a.raw"] = gfxtest::makeRaw(7, 100, 50, std::vector<uint8_t>(100 * 50 * 4, 0x80));
    {
        cTexture t("tex/a.raw");
        ASSERT_TRUE(t.isLoaded());
        EXPECT_EQ(t.getTextureSize()[0], 128u);
        EXPECT_EQ(t.getTextureSize()[1], 64u);
        EXPECT_EQ(t.getImageSize()[0], 100u);
        EXPECT_EQ(t.getImageSize()[1], 50u);
        // The part of the texture that the image fills: 100 / 128 and 50 / 64 are both 0.78125.
        EXPECT_FLOAT_EQ(t.getUVScale()[0], 0.78125f);
        EXPECT_FLOAT_EQ(t.getUVScale()[1], 0.78125f);
        // Half a texel is measured on the rounded texture: 0.5 / 128 across and 0.5 / 64 down.
        EXPECT_FLOAT_EQ(t.getHalfTexel()[0], 0.00390625f);
        EXPECT_FLOAT_EQ(t.getHalfTexel()[1], 0.0078125f);
        // Counted by the rounded size: 128 * 64 * 4 = 32768 bytes, the 32kb of the log line.
        EXPECT_EQ(f.graphics->getTextureMemory(), 32768u);
        EXPECT_TRUE(capture.has("Loaded texture 'tex/a.raw' [128x64]=32kb"));

        // Reload while loaded replaces the device texture without leaking it.
        t.reload();
        EXPECT_EQ(f.device->liveTextures(), 1u);
        EXPECT_EQ(f.graphics->getTextureMemory(), 32768u);
        t.unload();
        EXPECT_FALSE(t.isLoaded());
        EXPECT_EQ(f.device->liveTextures(), 0u);
        t.reload();
        EXPECT_TRUE(t.isLoaded());
        // The constructor and the two reloads each open the file once, so its bytes are not kept
        // between loads.
        EXPECT_EQ(files.opened, 3);
    }
    // The texture was loaded when its scope ended, so its destructor has to take the bytes off the
    // counter.
    EXPECT_EQ(f.graphics->getTextureMemory(), 0u);
    EXPECT_TRUE(capture.has("UnLoaded texture 'tex/a.raw' [128x64]=32kb"));
}

TEST(Texture, MissingOrUndecodableFilesStayUnloaded)
{
    LogCapture capture;
    Fixture f(1920, 1080, false);
    cFakeFileManager files;
    // The first four bytes pass as a PNG and the rest is junk, so this file gets as far as
    // decoding before it fails.
    files.files["bad.png"] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    for (const char* path : {"missing.png", "bad.png"}) {
        cTexture t(path);
        EXPECT_FALSE(t.isLoaded());
        EXPECT_EQ(t.getDeviceTexture(), nullptr);
        // Stays at 1 and is not computed from the zero sizes of a texture that holds nothing.
        EXPECT_EQ(t.getUVScale()[0], 1.f);
        EXPECT_EQ(t.getTextureSize()[0], 0u);
        // Neither call may change the state: there is nothing to release, and the file is still
        // missing or broken.
        t.unload();
        t.reload();
        EXPECT_FALSE(t.isLoaded());
    }
    EXPECT_EQ(f.graphics->getTextureMemory(), 0u);
    // Tests the start of the line. A plain search would also hit the "UnLoaded texture" lines,
    // which contain the same words.
    for (const auto& line : capture.lines)
        EXPECT_NE(line.rfind("Loaded texture", 0), 0u) << line;
    EXPECT_TRUE(capture.has("UnLoaded texture 'missing.png' [0x0]=0kb"));
}

TEST(Texture, FromBytesAndAroundADeviceTexture)
{
    Fixture f(1920, 1080, false);
    const auto png = gfxtest::encodePng(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    cTexture fromBytes(png);
    ASSERT_TRUE(fromBytes.isLoaded());
    EXPECT_EQ(fromBytes.getImageSize()[0], 2u);
    EXPECT_EQ(fromBytes.getUVScale()[0], 1.f);
    // Two pixels of four bytes.
    EXPECT_EQ(f.graphics->getTextureMemory(), 8u);

    // A texture wrapped around a finished device texture counts as loaded but reports a size of 0,
    // and its bytes are not added to the counter, which stays at 8.
    cTexture wrapped(f.device->createTexture(128, 128, PixelFormat::A8R8G8B8, Pool::Managed));
    EXPECT_TRUE(wrapped.isLoaded());
    EXPECT_EQ(wrapped.getTextureSize()[0], 0u);
    EXPECT_EQ(wrapped.getUVScale()[1], 1.f);
    EXPECT_EQ(f.graphics->getTextureMemory(), 8u);
}

TEST(GraphicsOwner, AlphaAndColourMasks)
{
    Fixture f(1920, 1080, false);
    cFakeFileManager files;
    // 2x2: left column opaque, right column transparent.
    files.files["m.png"] =
        gfxtest::encodePng(2, 2, {255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 0});
    std::vector<std::vector<bool>> mask;
    f.graphics->getAlphaMask("m.png", mask);
    ASSERT_EQ(mask.size(), 2u);
    // The outer index is the column: mask[0] holds both rows of the opaque left side. Indexed by
    // row first, it would be true, false.
    EXPECT_EQ(mask[0], (std::vector<bool>{true, true}));
    EXPECT_EQ(mask[1], (std::vector<bool>{false, false}));

    std::vector<DXColor> colours;
    unsigned w = 0, h = 0;
    f.graphics->getColorMask("m.png", colours, w, h);
    // Colours come row by row, at y * width + x: 0 is the red pixel, 1 the transparent one beside
    // it and 2 the green one that starts the second row.
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_FLOAT_EQ(colours[0].r, 1.f);
    EXPECT_FLOAT_EQ(colours[2].g, 1.f);
    EXPECT_FLOAT_EQ(colours[1].a, 0.f);
}
