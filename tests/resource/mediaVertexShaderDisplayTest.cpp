// A hand-assembled vertex shader drawn on a real OpenGL context.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include "mediaShaderTokens.h"
#include "platform/vertexShader.h"

using namespace qmtest::vs;

namespace {

constexpr int kSize = 64;

class MediaVertexShaderDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Video stays up for the process: quitting it unloads the GL driver,
        // whose remaining allocations could then not be told from ours.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The attributes apply to windows and contexts created afterwards, so they must be set
        // before the window.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        m_window = SDL_CreateWindow("vs", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_context = SDL_GL_CreateContext(m_window);
        ASSERT_NE(m_context, nullptr) << SDL_GetError();
        SDL_GL_MakeCurrent(m_window, m_context);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, so either pointer may still be
        // null. The context goes before the window it was created for.
        if (m_context)
            SDL_GL_DeleteContext(m_context);
        if (m_window)
            SDL_DestroyWindow(m_window);
    }

    // Packed ARGB of a back-buffer pixel counted from the top-left.
    static uint32_t pixel(int x, int y)
    {
        // OpenGL counts rows from the bottom, so top row 0 is read as row 63. The bytes arrive as
        // blue, green, red, alpha and are put together with alpha in the top byte, which makes
        // opaque red 0xFFFF0000.
        uint8_t bgra[4] = {};
        glReadPixels(x, kSize - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        return uint32_t(bgra[3]) << 24 | uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 | bgra[0];
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

// Interleaved vertex whose size is the stride of the three client arrays below. On a little-endian
// machine argb lies in memory as blue, green, red, alpha, which is the order that GL_BGRA with
// unsigned bytes expects.
struct sSpriteVertex {
    float x, y, z;
    uint32_t argb;
    float u, v;
};

TEST_F(MediaVertexShaderDisplay, DrawsAQuadThroughTheShader)
{
    std::string error;
    const std::vector<uint8_t> tokens = quadShader().bytes();
    auto program = platform::createVertexProgram(tokens.data(), tokens.size(), &error);
    ASSERT_NE(program, nullptr) << error;

    // c0-c3 pass the position through; c4 halves green; c11.x = 2 selects c10.
    const float constants[] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0.5f, 1, 1};
    // Five registers of four floats: the first sixteen values are the identity rows for c0-c3, the
    // last four are c4.
    platform::setVertexShaderConstants(0, constants, 5);
    const float select[] = {2, 0, 0, 0};
    // The shader loads a0 from c11.x and reads c[a0 + 8], so 2 + 8 selects c10, the constant
    // defined inside the stream.
    platform::setVertexShaderConstants(11, select, 1);

    const uint32_t colour = 0xFFFF8000; // opaque orange: r 1, g 0.5, b 0
    // Strip order: bottom left, bottom right, top left, top right. Clip coordinates of -0.5 to 0.5
    // cover pixels 16 to 47 of the 64 in each direction.
    const sSpriteVertex quad[4] = {{-0.5f, -0.5f, 0.5f, colour, 0, 1},
                                   {0.5f, -0.5f, 0.5f, colour, 1, 1},
                                   {-0.5f, 0.5f, 0.5f, colour, 0, 0},
                                   {0.5f, 0.5f, 0.5f, colour, 1, 0}};
    glViewport(0, 0, kSize, kSize);
    // With depth testing and texturing off, the pixels depend on the shader's colour output alone.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(sSpriteVertex), &quad[0].x);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(sSpriteVertex), &quad[0].argb);
    glTexCoordPointer(2, GL_FLOAT, sizeof(sSpriteVertex), &quad[0].u);
    program->bind();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    program->unbind();
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Colour x (1, 0.5, 1, 1) + (0, 0, 0.5, 0): red 1, green 0.25, blue 0.5.
    const uint32_t centre = pixel(kSize / 2, kSize / 2);
    EXPECT_EQ(centre >> 16 & 0xFF, 0xFFu);
    EXPECT_NEAR(int(centre >> 8 & 0xFF), 0x40, 2);
    EXPECT_NEAR(int(centre & 0xFF), 0x80, 2);
    // Pixel 20 lies inside the covered range and all corners share one colour, so it must equal
    // the centre. Pixels 4 and 60 lie outside and keep the clear colour.
    EXPECT_EQ(pixel(20, 20), centre);
    EXPECT_EQ(pixel(4, 4), 0xFF000000u) << "outside the quad";
    EXPECT_EQ(pixel(kSize - 4, kSize / 2), 0xFF000000u);
}

TEST_F(MediaVertexShaderDisplay, UnsupportedStreamsMakeNoProgram)
{
    Program p;
    // A valid position write comes first, so that a missing position cannot be the cause of the
    // refusal and LRP is what the message complains about.
    p.op(MOV, {dst(RAST, 0), src(V, 0)});
    p.op(LRP, {dst(R, 0), src(R, 1), src(R, 2), src(R, 3)});
    const std::vector<uint8_t> tokens = p.bytes();
    std::string error;
    EXPECT_EQ(platform::createVertexProgram(tokens.data(), tokens.size(), &error), nullptr);
    EXPECT_NE(error.find("not supported"), std::string::npos) << error;
}

} // namespace
