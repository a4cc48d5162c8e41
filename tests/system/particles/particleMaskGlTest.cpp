// Masked particle drawing on the OpenGL device (needs a display: run under
// xvfb-run): particles show only inside the mask, and a clip rectangle that
// encloses the masked effect still clips what is drawn after it.
#include "system/particleFixtures.h"

#include "Matrix4.h"
#include "system/particles/cDirectRenderHost.h"
#include "system/particles/cExplodingManager.h"
#include "system/particles/sStencilMask.h"

#include <SDL.h>

using namespace particletest;
using namespace platform;

namespace {

struct sVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;

class ParticleMaskGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        prepareGLAttributes();
        m_window = SDL_CreateWindow("particle mask", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        std::string error;
        m_device = createGLDevice(m_window, PresentParams{}, &error);
        ASSERT_NE(m_device, nullptr) << error;
        // The fixed state the quad renderer keeps for 2D drawing.
        const Matrix4 projection = Engine::orthoOffCenter(0, 800, 600, 0, -8000, 8000);
        m_device->setTransform(Transform::Projection, &projection.m00);
        m_device->setRenderState(RenderState::Lighting, 0);
        m_device->setRenderState(RenderState::Cull, uint32_t(CullMode::None));
        m_device->setStageState(0, StageState::AlphaOp, uint32_t(Combine::Modulate));
        m_device->clear(clear::Target | clear::Stencil | clear::Depth, kBlack, 1, 0);
        m_device->beginScene();

        putText(m_files, "fx/cover.pfx",
                "quill-particles 1\nemitter cover\n layer a\n  burst 0 1\n  life 10\n  size 2000\n"
                "  colour 0 FFFF0000\n end\nend\n");
        putText(m_files, "particles/particles.xml",
                "<root><particles><e name=\"cover\" filename=\"fx/cover.pfx\"/></particles></root>");
        m_host = std::make_unique<cDirectRenderHost>(*m_device);
        sParticleSetup setup;
        setup.device = m_device.get();
        setup.host = m_host.get();
        m_manager = std::make_unique<cExplodingManager>(setup);
        m_effect.reset(m_manager->spawnExternal("cover", nullptr, true));
        ASSERT_NE(m_effect, nullptr);
        m_effect->moveTo(Engine::Vector2(400, 300));
        m_manager->update(0.1f);
    }
    void TearDown() override
    {
        m_effect.reset();
        m_manager.reset();
        m_host.reset();
        m_device.reset();
        if (m_window)
            SDL_DestroyWindow(m_window);
    }

    void quad(float x, float y, float w, float h, uint32_t colour)
    {
        const sVertex v[4] = {{x, y, 0, colour, 0, 0},
                              {x + w, y, 0, colour, 1, 0},
                              {x, y + h, 0, colour, 0, 1},
                              {x + w, y + h, 0, colour, 1, 1}};
        static const uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
        m_device->setTexture(0, nullptr);
        m_device->setVertexLayout(vertex::kSprite);
        m_device->drawIndexedPrimitiveUP(Primitive::TriangleList, 0, 4, 2, indices, v, sizeof(sVertex));
    }
    // The quad renderer's clip rectangle: its own stencil value, tested for equality.
    void openClip(const PixelRect& rect, uint32_t value)
    {
        m_device->setRenderState(RenderState::Stencil, 1);
        m_device->clear(clear::Stencil, 0, 1, value, &rect);
        m_device->setRenderState(RenderState::StencilRef, value);
        m_device->setRenderState(RenderState::StencilFunc, uint32_t(CompareFunc::Equal));
        m_device->setRenderState(RenderState::StencilPass, uint32_t(StencilOp::Keep));
    }
    // The mask is the left part of the screen, x below 300; the particle
    // covers the whole screen.
    void drawMasked()
    {
        m_manager->flushKit();
        sStencilMask mask(m_device.get(), m_host.get());
        mask.clearStencil();
        mask.beginMask();
        quad(0, 0, 300, 600, 0xFFFFFFFFu);
        quad(300, 0, 500, 600, 0x40FFFFFFu); // alpha 64: not part of the mask
        mask.endMask();
        mask.beginMasked();
        m_effect->draw(-1);
        m_manager->flushKit();
        mask.endMasked();
        if (mask.needsRestore()) {
            mask.beginRestore();
            quad(0, 0, 300, 600, 0xFFFFFFFFu);
            quad(300, 0, 500, 600, 0x40FFFFFFu);
            mask.endRestore();
        }
    }
    uint32_t pixel(int x, int y) { return m_device->readPixels({x, y, 1, 1}).at(0); }

    SDL_Window* m_window = nullptr;
    std::unique_ptr<iRenderDevice> m_device;
    testsupport::cMemoryFileManager m_files;
    std::unique_ptr<cDirectRenderHost> m_host;
    std::unique_ptr<cExplodingManager> m_manager;
    std::unique_ptr<cEmitter> m_effect;
};

TEST_F(ParticleMaskGl, ParticlesShowOnlyInsideTheMask)
{
    drawMasked();
    EXPECT_EQ(pixel(50, 50), kRed);
    EXPECT_EQ(pixel(299, 599), kRed);
    EXPECT_EQ(pixel(300, 300), kBlack);
    EXPECT_EQ(pixel(700, 500), kBlack);
    EXPECT_EQ(m_device->getRenderState(RenderState::Stencil), 0u);
    EXPECT_EQ(m_device->getRenderState(RenderState::ColorWriteMask), 0xFu);
}

TEST_F(ParticleMaskGl, AnEnclosingClipStillClipsAfterAMaskedEffect)
{
    openClip({100, 100, 400, 300}, 3); // x 100..499, y 100..399
    drawMasked();
    // Masked and clipped: red only where both allow.
    EXPECT_EQ(pixel(150, 150), kRed);
    EXPECT_EQ(pixel(350, 150), kBlack); // clip, not mask
    EXPECT_EQ(pixel(50, 50), kBlack);   // mask, not clip
    EXPECT_EQ(pixel(150, 450), kBlack);

    // Whatever comes next in the clip is clipped as before, masked pixels included.
    quad(0, 0, 800, 600, kGreen);
    EXPECT_EQ(pixel(150, 150), kGreen);
    EXPECT_EQ(pixel(350, 150), kGreen);
    EXPECT_EQ(pixel(499, 399), kGreen);
    EXPECT_EQ(pixel(50, 50), kBlack);
    EXPECT_EQ(pixel(500, 200), kBlack);
    EXPECT_EQ(pixel(200, 400), kBlack);

    // A second masked effect in the same clip works the same way.
    m_device->clear(clear::Target, kBlack, 1, 0);
    drawMasked();
    EXPECT_EQ(pixel(150, 150), kRed);
    EXPECT_EQ(pixel(350, 150), kBlack);
}

TEST_F(ParticleMaskGl, WithoutADeviceNothingHappens)
{
    sStencilMask mask(nullptr, m_host.get());
    mask.clearStencil();
    mask.beginMask();
    mask.endMask();
    mask.beginMasked();
    mask.endMasked();
    EXPECT_FALSE(mask.needsRestore());
    cLogLines log;
    sStencilMask::checkResult(-5);
    sStencilMask::checkResult(0);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Error: -5"});
}

} // namespace
