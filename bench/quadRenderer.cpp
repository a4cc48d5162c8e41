// Sprites a frame through the game's quad renderer, and the same quads handed
// straight to the platform device, each against SDL2's own renderer
// (OpenGL driver, batching on, one SDL_RenderGeometry call a sprite) drawing
// the same sprites: same picture, same linear filter, same window size, one
// present a frame on every side, rounds alternated (see benchRounds.h).
// Needs a display wide enough for both windows:
//   xvfb-run -a -s "-screen 0 1700x700x24" bench_quad_renderer
#include "benchRounds.h"
#include "benchWindow.h"

#include "cTexture.h"
#include "platform/renderDevice.h"
#include "system/render/gfxRenderer.h"

#include <SDL.h>

#include <memory>
#include <random>
#include <vector>

using namespace Engine;
using namespace platform;

namespace {

constexpr int kWidth = 800, kHeight = 600, kSprite = 32;
// The batch size the game's shell gives the renderer.
constexpr int kRendererQuads = 5000;

// Sprite positions, the same for every side.
const std::vector<SDL_FPoint>& positions()
{
    // The fixed seed repeats the same layout in each run. The ranges stop one sprite short of the
    // window, at 768 and 568, so no sprite is clipped. 20000 is also the largest count a benchmark
    // asks for.
    static const std::vector<SDL_FPoint> all = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, kWidth - kSprite), y(0, kHeight - kSprite);
        std::vector<SDL_FPoint> out(20000);
        for (SDL_FPoint& p : out)
            p = {x(random), y(random)};
        return out;
    }();
    return all;
}

// A checkered sprite, half of it half transparent: A8R8G8B8 / ARGB8888.
std::vector<uint32_t> spritePixels()
{
    std::vector<uint32_t> pixels(kSprite * kSprite);
    // Cells are 4 pixels wide: (0, 0) gives an even sum and the half transparent colour, (4, 0) an
    // odd one and the opaque colour.
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x)
            pixels[size_t(y * kSprite + x)] = ((x / 4 + y / 4) & 1) ? 0xFFE0C080u : 0x80402010u;
    return pixels;
}

// Corners run top left, top right, bottom left, bottom right. The index pattern 0, 1, 2, 1, 2, 3
// relies on that order, and the SDL side lists its corners the same way.
sGfxQuad makeQuad(const SDL_FPoint& p, cTexture* texture)
{
    sGfxQuad q;
    q.texture = texture;
    const float r = p.x + kSprite, b = p.y + kSprite;
    q.v[0] = {p.x, p.y, 0, 0xFFFFFFFFu, 0, 0};
    q.v[1] = {r, p.y, 0, 0xFFFFFFFFu, 1, 0};
    q.v[2] = {p.x, b, 0, 0xFFFFFFFFu, 0, 1};
    q.v[3] = {r, b, 0, 0xFFFFFFFFu, 1, 1};
    return q;
}

// Holds the sprites twice: as quads for rendererFrame() and as one flat vertex array for
// deviceFrame(). The quads keep a bare pointer to the texture, so it has to live as long as they
// are drawn.
struct sGameSide {
    qmbench::sEngineWindow window;
    std::unique_ptr<cTexture> texture;
    std::vector<sGfxQuad> quads;
    std::vector<sGfxVertex> vertices;
    std::vector<uint16_t> indices;
    // Set at the very end of the constructor. While it is false the arrays may be empty, and no
    // frame should be drawn.
    bool ready = false;

    sGameSide()
    {
        if (!window.open(kWidth, kHeight))
            return;
        const std::vector<uint32_t> pixels = spritePixels();
        texture = std::make_unique<cTexture>(
            window.graphics->getDevice()->createTexture(kSprite, kSprite, PixelFormat::A8R8G8B8, pixels.data()));
        gfxRenderer::getInstance()->init(kRendererQuads, kWidth, kHeight);
        for (const SDL_FPoint& p : positions()) {
            quads.push_back(makeQuad(p, texture.get()));
            // Same order as the quads, so sprite i starts at vertices[4 * i].
            vertices.insert(vertices.end(), quads.back().v, quads.back().v + 4);
        }
        // Indices for one batch only: deviceFrame() moves the vertex pointer instead, so each
        // batch counts from 0 again.
        for (int k = 0; k < kRendererQuads; ++k)
            for (int i : {0, 1, 2, 1, 2, 3})
                indices.push_back(uint16_t(4 * k + i));
        ready = true;
    }
    // The body runs before the members are destroyed, so the renderer and the texture go while the
    // window and its device still exist.
    ~sGameSide()
    {
        gfxRenderer::destroyInstance();
        texture.reset();
    }

    // Kept out of line so that a profiler shows the frame as a function of its own. count may not
    // exceed quads.size(), as nothing here checks it.
    [[gnu::noinline]] void rendererFrame(size_t count)
    {
        // The SDL side has a window of its own in the same process, so this one is made current
        // before each frame.
        window.makeCurrent();
        gfxRenderer* renderer = gfxRenderer::getInstance();
        renderer->beginFrame();
        for (size_t i = 0; i < count; ++i)
            renderer->drawQuad(&quads[i]);
        renderer->endFrame();
        window.graphics->getDevice()->present();
    }

    // The renderer's states, its clear and its batch size, without the
    // renderer: what the device alone costs.
    [[gnu::noinline]] void deviceFrame(size_t count)
    {
        window.makeCurrent();
        iRenderDevice* device = window.graphics->getDevice();
        device->clear(clear::Target | clear::Stencil, 0xFF000000u, 1.0f, 0);
        device->beginScene();
        // One texture serves all sprites, so state is set once a frame and the loop below holds
        // nothing but draws.
        device->setTexture(0, texture->getDeviceTexture());
        device->setVertexLayout(vertex::kSprite);
        for (size_t first = 0; first < count; first += kRendererQuads) {
            // The last batch takes the remainder: 20000 sprites make four draws of 5000, while
            // 1000 make one draw with 4000 vertices and 2000 triangles.
            const unsigned n = unsigned(std::min<size_t>(kRendererQuads, count - first));
            device->drawIndexedPrimitiveUP(Primitive::TriangleList, 0, 4 * n, 2 * n, indices.data(),
                                           &vertices[4 * first], sizeof(sGfxVertex));
        }
        device->endScene();
        device->present();
    }
};

// The same positions, colours and corner order as the game side, in SDL's vertex type. Here too
// ready stays false if the window can't be opened.
struct sSdlSide {
    qmbench::sSdlRendererWindow sdl;
    std::vector<SDL_Vertex> vertices;
    bool ready = false;

    sSdlSide()
    {
        const std::vector<uint32_t> pixels = spritePixels();
        // The game's renderer filters linearly.
        if (!sdl.open(kWidth, kHeight, kSprite, kSprite, pixels.data(), SDL_ScaleModeLinear))
            return;
        const SDL_Color white{255, 255, 255, 255};
        for (const SDL_FPoint& p : positions()) {
            vertices.push_back({{p.x, p.y}, white, {0, 0}});
            vertices.push_back({{p.x + kSprite, p.y}, white, {1, 0}});
            vertices.push_back({{p.x, p.y + kSprite}, white, {0, 1}});
            vertices.push_back({{p.x + kSprite, p.y + kSprite}, white, {1, 1}});
        }
        ready = true;
    }

    [[gnu::noinline]] void frame(size_t count)
    {
        // Each call passes a pointer to its own sprite's four vertices, so these six indices do
        // for all of them.
        static const int indices[6] = {0, 1, 2, 1, 2, 3};
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        // One call a sprite, as a game issues its sprites; batching joins them.
        for (size_t s = 0; s < count; ++s)
            SDL_RenderGeometry(sdl.renderer, sdl.texture, &vertices[4 * s], 4, indices, 6);
        SDL_RenderPresent(sdl.renderer);
    }
};

// Benchmark functions receive only the state, so they reach the two sides through these pointers.
// main() owns the objects and sets the pointers just for the benchmark run.
sGameSide* g_game = nullptr;
sSdlSide* g_sdl = nullptr;

void rendererFrames(benchmark::State& state)
{
    qmbench::runFrames(state, g_game, &sGameSide::rendererFrame, "no engine window");
    // The renderer is initialised only when the game side became ready, so its counter is read
    // only then.
    if (g_game && g_game->ready)
        state.counters["draws"] = gfxRenderer::getInstance()->getDrawCalls();
}

void deviceFrames(benchmark::State& state)
{
    qmbench::runFrames(state, g_game, &sGameSide::deviceFrame, "no engine window");
}

void sdlFrames(benchmark::State& state)
{
    qmbench::runFrames(state, g_sdl, &sSdlSide::frame, "no SDL renderer");
}

BENCHMARK(rendererFrames)->Name("sprites/renderer")->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(deviceFrames)->Name("sprites/device")->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(sdlFrames)->Name("sprites/sdl")->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// --frames=renderer|device|sdl,SPRITES,N draws N frames of one side and
// nothing else, for an instruction-counting profiler (callgrind).
bool profileFrames(const char* spec, sGameSide& game, sSdlSide& sdl)
{
    char side[16] = {};
    unsigned sprites = 0, frames = 0;
    // The width of 15 leaves room for the terminator in side. The sprite limit matters because the
    // frame functions index their arrays unchecked. "device,5000,100" draws 100 frames of 5000
    // sprites.
    if (std::sscanf(spec, "%15[a-z],%u,%u", side, &sprites, &frames) != 3 || sprites > positions().size())
        return false;
    const std::string which = side;
    // Only the side to be profiled has to have opened its window.
    if (which == "sdl" ? !sdl.ready : !game.ready)
        return false;
    for (unsigned i = 0; i < frames; ++i) {
        if (which == "renderer")
            game.rendererFrame(sprites);
        else if (which == "device")
            game.deviceFrame(sprites);
        else if (which == "sdl")
            sdl.frame(sprites);
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Both sides are built in either mode, so a profiling run includes the setup of both.
    auto game = std::make_unique<sGameSide>();
    auto sdl = std::make_unique<sSdlSide>();
    int result = 0;
    if (argc > 1 && std::strncmp(argv[1], "--frames=", 9) == 0) {
        // 9 is the length of "--frames=", so the function sees just the values. A refused request
        // ends with exit code 1.
        result = profileFrames(argv[1] + 9, *game, *sdl) ? 0 : 1;
    } else {
        g_game = game.get();
        g_sdl = sdl.get();
        // Each row has a title, the measured benchmark and its SDL counterpart. The number at the
        // end of a name is the Arg() value, so the rows have to follow the registrations above.
        result = qmbench::runRounds(argc, argv,
                                    {{"renderer, 1k sprites a frame", "sprites/renderer/1000", "sprites/sdl/1000"},
                                     {"renderer, 5k sprites a frame", "sprites/renderer/5000", "sprites/sdl/5000"},
                                     {"renderer, 20k sprites a frame", "sprites/renderer/20000", "sprites/sdl/20000"},
                                     {"device, 1k sprites a frame", "sprites/device/1000", "sprites/sdl/1000"},
                                     {"device, 5k sprites a frame", "sprites/device/5000", "sprites/sdl/5000"},
                                     {"device, 20k sprites a frame", "sprites/device/20000", "sprites/sdl/20000"}});
        g_game = nullptr;
        g_sdl = nullptr;
    }
    // Both sides give up their windows and textures before SDL itself is shut down.
    sdl.reset();
    game.reset();
    SDL_Quit();
    return result;
}
