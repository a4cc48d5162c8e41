// Textured, blended quads a frame: the engine's batcher on its OpenGL device
// against SDL2's renderer (OpenGL driver, batching on, SDL_RenderGeometryRaw)
// in the same process, each on its own 800x600 window, rounds alternated.
// Needs a display wide enough for both windows:
//   xvfb-run -a -s "-screen 0 1700x700x24" bench_quads
#include "benchImages.h"
#include "benchRounds.h"
#include "benchWindow.h"

#include "cQuadBatcher.h"
#include "cTexture.h"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Draws the same pseudo-random list of tinted atlas sprites through two renderers, so a timing
// difference comes from the renderers and not the scene. Each side opens its window and uploads
// the atlas when constructed, then turns the first N sprites into its own vertex form in its frame
// method. The benchmark functions reach the two sides through global pointers, which main sets
// before the rounds and clears before it destroys the sides. With a --frames= argument main skips
// the rounds and draws plain frames of one side.
constexpr int kWidth = 800, kHeight = 600;
constexpr unsigned kAtlas = 256, kCell = 64, kSide = 32;

struct sSprite {
    float x, y;
    float u0, v0, u1, v1;
    uint32_t argb;
};

const std::vector<sSprite>& sprites()
{
    // Built on the first call and kept. The fixed seed gives the same sprites on every run, and a
    // frame of N quads takes the first N of them.
    static const std::vector<sSprite> all = [] {
        std::vector<sSprite> out(20000);
        unsigned seed = 4242;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFF;
        };
        for (sSprite& s : out) {
            // The range stops one sprite short of the edge: x is at most 767 and y at most 567, so
            // a 32-pixel quad lies wholly inside the window and none of its area is clipped.
            s.x = float(next() % (kWidth - kSide));
            s.y = float(next() % (kHeight - kSide));
            // The atlas is 4 by 4 cells, so cell runs from 0 to 15. Cell 6 is column 2, row 1: u0
            // = 128 / 256 = 0.5, v0 = 64 / 256 = 0.25, and its far corner is 0.75, 0.5.
            const unsigned cell = next() % ((kAtlas / kCell) * (kAtlas / kCell));
            s.u0 = float((cell % (kAtlas / kCell)) * kCell) / kAtlas;
            s.v0 = float((cell / (kAtlas / kCell)) * kCell) / kAtlas;
            s.u1 = s.u0 + float(kCell) / kAtlas;
            s.v1 = s.v0 + float(kCell) / kAtlas;
            // Alpha and blue stay at 0xFF, while red and green vary from 0x80 to 0xFF, so tints
            // differ between quads but none is dark.
            s.argb = 0xFF000000u | (0x80 + next() % 0x80) << 16 | (0x80 + next() % 0x80) << 8 | 0xFF;
        }
        return out;
    }();
    return all;
}

// Atlas pixels as B, G, R, A bytes (what A8R8G8B8 and ARGB8888 hold in memory).
std::vector<uint8_t> atlasBgra()
{
    std::vector<uint8_t> p = qmbench::atlasPixels(kAtlas, kCell);
    for (size_t i = 0; i < p.size(); i += 4)
        std::swap(p[i], p[i + 2]);
    return p;
}

struct sEngineSide {
    // Declared first so that it is destroyed last: the batcher and the texture go while the window
    // and its device still exist.
    qmbench::sEngineWindow window;
    std::unique_ptr<Engine::cTexture> texture;
    std::unique_ptr<Engine::cQuadBatcher> batcher;
    bool ready = false;

    sEngineSide()
    {
        // On failure ready stays false and texture and batcher stay null, so frame() must not be
        // called on such an object.
        if (!window.open(kWidth, kHeight))
            return;
        platform::iRenderDevice* device = window.graphics->getDevice();
        const std::vector<uint8_t> pixels = atlasBgra();
        texture = std::make_unique<Engine::cTexture>(
            device->createTexture(kAtlas, kAtlas, platform::PixelFormat::A8R8G8B8, pixels.data()));
        batcher = std::make_unique<Engine::cQuadBatcher>(*device, Engine::makeBatcherSetup(*window.graphics),
                                                         Engine::cQuadBatcher::kMaxSpriteReserve);
        ready = true;
    }

    [[gnu::noinline]] void frame(size_t count)
    {
        // Both sides live in one process with a window each, so this side's context has to be made
        // current again before it draws.
        window.makeCurrent();
        batcher->beginFrame();
        const auto& all = sprites();
        for (size_t i = 0; i < count; ++i) {
            const sSprite& s = all[i];
            Engine::sQuad q;
            // Corners go top left, top right, bottom left, bottom right. The SDL side lists its
            // vertices in the same order.
            q.corner[0] = {s.x, s.y, s.argb};
            q.corner[1] = {s.x + kSide, s.y, s.argb};
            q.corner[2] = {s.x, s.y + kSide, s.argb};
            q.corner[3] = {s.x + kSide, s.y + kSide, s.argb};
            q.u0 = s.u0;
            q.v0 = s.v0;
            q.u1 = s.u1;
            q.v1 = s.v1;
            batcher->drawQuad(q, texture.get(), 0);
        }
        batcher->endFrame();
        window.graphics->getDevice()->present();
    }
};

struct sSdlSide {
    qmbench::sSdlRendererWindow sdl;
    // Kept as members because clear() leaves the capacity in place: once the largest frame has
    // been built, later frames fill the arrays without allocating.
    std::vector<float> xy, uv;
    std::vector<SDL_Color> colours;
    std::vector<int> indices;
    bool ready = false;

    sSdlSide()
    {
        const std::vector<uint8_t> pixels = atlasBgra();
        ready = sdl.open(kWidth, kHeight, kAtlas, kAtlas, pixels.data(), SDL_ScaleModeNearest);
    }

    [[gnu::noinline]] void frame(size_t count)
    {
        xy.clear();
        uv.clear();
        colours.clear();
        indices.clear();
        const auto& all = sprites();
        for (size_t i = 0; i < count; ++i) {
            const sSprite& s = all[i];
            const int base = int(i * 4);
            xy.insert(xy.end(), {s.x, s.y, s.x + kSide, s.y, s.x, s.y + kSide, s.x + kSide, s.y + kSide});
            uv.insert(uv.end(), {s.u0, s.v0, s.u1, s.v0, s.u0, s.v1, s.u1, s.v1});
            // SDL_Color holds r, g, b, a, so the packed ARGB value is taken apart from bits 16, 8,
            // 0 and 24 in that order.
            const SDL_Color c{uint8_t(s.argb >> 16), uint8_t(s.argb >> 8), uint8_t(s.argb), uint8_t(s.argb >> 24)};
            colours.insert(colours.end(), {c, c, c, c});
            // Two triangles share the edge between corners 1 and 2. For the second sprite base is
            // 4, which gives 4, 5, 6 and 6, 5, 7.
            indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
        }
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        // The strides of 8 are bytes, two floats for each position and texture coordinate; the
        // last argument is the size of one int index.
        SDL_RenderGeometryRaw(sdl.renderer, sdl.texture, xy.data(), 8, colours.data(), sizeof(SDL_Color), uv.data(), 8,
                              int(count * 4), indices.data(), int(indices.size()), 4);
        SDL_RenderPresent(sdl.renderer);
    }
};

sEngineSide* g_engine = nullptr;
sSdlSide* g_sdl = nullptr;

void engineFrames(benchmark::State& state)
{
    qmbench::runFrames(state, g_engine, &sEngineSide::frame, "no engine window");
}

void sdlFrames(benchmark::State& state)
{
    qmbench::runFrames(state, g_sdl, &sSdlSide::frame, "no SDL renderer");
}

// Arg(0) times a frame without quads, the fixed cost under the other figures. 20000 is the whole
// sprite list, so a larger size needs a longer list.
BENCHMARK(engineFrames)->Name("quads/engine")->Arg(0)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(sdlFrames)->Name("quads/sdl")->Arg(0)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// --frames=engine|sdl,QUADS,N draws N frames of one side and nothing else,
// for an instruction-counting profiler (callgrind) to compare the two sides
// (the frame functions stay out of line for its --toggle-collect=*Side::frame*).
bool profileFrames(const char* spec, sEngineSide& engine, sSdlSide& sdl)
{
    char side[16] = {};
    unsigned quads = 0, frames = 0;
    // The width 15 leaves room for the terminator in side. "engine,5000,100" draws 100 engine
    // frames of 5000 quads; a spec with fewer than three fields is refused.
    if (std::sscanf(spec, "%15[a-z],%u,%u", side, &quads, &frames) != 3)
        return false;
    const bool isEngine = std::strcmp(side, "engine") == 0;
    if (isEngine ? !engine.ready : !sdl.ready)
        return false;
    for (unsigned i = 0; i < frames; ++i)
        isEngine ? engine.frame(quads) : sdl.frame(quads);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    auto engine = std::make_unique<sEngineSide>();
    auto sdl = std::make_unique<sSdlSide>();
    if (argc > 1 && std::strncmp(argv[1], "--frames=", 9) == 0) {
        const bool ok = profileFrames(argv[1] + 9, *engine, *sdl);
        // Both sides are destroyed before SDL_Quit, since their windows belong to SDL; left to the
        // end of main, they would go after it.
        sdl.reset();
        engine.reset();
        SDL_Quit();
        return ok ? 0 : 1;
    }
    g_engine = engine.get();
    g_sdl = sdl.get();
    // Each row holds a label, the engine's benchmark and the reference. The names must match the
    // registered ones, with the argument added after a slash.
    const int result = qmbench::runRounds(argc, argv,
                                          {{"1k quads a frame", "quads/engine/1000", "quads/sdl/1000"},
                                           {"5k quads a frame", "quads/engine/5000", "quads/sdl/5000"},
                                           {"20k quads a frame", "quads/engine/20000", "quads/sdl/20000"}});
    g_engine = nullptr;
    g_sdl = nullptr;
    sdl.reset();
    engine.reset();
    SDL_Quit();
    return result;
}
