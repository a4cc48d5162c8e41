// Sprites a frame through the game's quad renderer, beside the same quads
// handed to the platform device in one call and drawn by SDL2's own renderer
// (SDL_RenderGeometry with batching on). Run under xvfb-run; each frame ends
// with a one-pixel read so the GPU work is inside the measured time.
#include "cGraphics.h"
#include "cTexture.h"
#include "platform/graphicsDisplay.h"
#include "platform/renderDevice.h"

#include "system/gfxRenderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace Engine;
using namespace platform;

namespace {

constexpr int kWidth = 800, kHeight = 600, kSprite = 32;

class cWindowDisplay final : public iDisplay {
public:
    explicit cWindowDisplay(SDL_Window* window) : m_window(window) {}
    ScreenRect getDesktop() override { return {0, 0, 1920, 1080}; }
    ScreenRect getWorkArea() override { return {0, 0, 1920, 1080}; }
    void getFrame(int& l, int& t, int& r, int& b) override { l = t = r = b = 0; }
    void setFullscreen(bool) override {}
    void placeClient(const ScreenRect& c) override { m_client = c; }
    ScreenRect getClientRect() override { return m_client; }
    ScreenRect getWindowRect() override { return m_client; }
    void show() override {}
    void* getNativeWindow() override { return m_window; }

private:
    SDL_Window* m_window;
    ScreenRect m_client;
};

// Sprite positions, the same for every contestant.
std::vector<SDL_FPoint> positions(int count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, kWidth - kSprite), y(0, kHeight - kSprite);
    std::vector<SDL_FPoint> out(size_t(count));
    for (SDL_FPoint& p : out)
        p = {x(random), y(random)};
    return out;
}

std::vector<uint32_t> spritePixels()
{
    std::vector<uint32_t> pixels(kSprite * kSprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x)
            pixels[size_t(y * kSprite + x)] = ((x / 4 + y / 4) & 1) ? 0xFFE0C080u : 0x80402010u;
    return pixels;
}

struct sGameSide {
    SDL_Window* window = nullptr;
    std::unique_ptr<cGraphics> graphics;
    std::unique_ptr<cTexture> texture;

    sGameSide()
    {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        prepareGLAttributes();
        window = SDL_CreateWindow("quads", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        graphics = std::make_unique<cGraphics>(std::make_unique<cWindowDisplay>(window), &createGLDevice);
        const std::vector<uint32_t> pixels = spritePixels();
        texture = std::make_unique<cTexture>(
            graphics->getDevice()->createTexture(kSprite, kSprite, PixelFormat::A8R8G8B8, pixels.data()));
        gfxRenderer::getInstance()->init(5000, kWidth, kHeight);
    }
    ~sGameSide()
    {
        gfxRenderer::destroyInstance();
        texture.reset();
        graphics.reset();
        SDL_DestroyWindow(window);
    }
    void sync() { benchmark::DoNotOptimize(graphics->getDevice()->readPixels({0, 0, 1, 1})); }
};

sGameSide& gameSide()
{
    static sGameSide side;
    return side;
}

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

void BM_QuadRenderer(benchmark::State& state)
{
    sGameSide& side = gameSide();
    gfxRenderer* renderer = gfxRenderer::getInstance();
    const std::vector<SDL_FPoint> at = positions(int(state.range(0)));
    std::vector<sGfxQuad> quads;
    for (const SDL_FPoint& p : at)
        quads.push_back(makeQuad(p, side.texture.get()));
    for (auto _ : state) {
        renderer->beginFrame();
        for (const sGfxQuad& q : quads)
            renderer->drawQuad(&q);
        renderer->endFrame();
        side.sync();
    }
    state.counters["draws"] = renderer->getDrawCalls();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlatformDevice(benchmark::State& state)
{
    sGameSide& side = gameSide();
    gfxRenderer::getInstance(); // the device states the renderer set stay
    iRenderDevice* device = side.graphics->getDevice();
    const std::vector<SDL_FPoint> at = positions(int(state.range(0)));
    std::vector<sGfxVertex> vertices;
    for (const SDL_FPoint& p : at) {
        const sGfxQuad q = makeQuad(p, side.texture.get());
        vertices.insert(vertices.end(), q.v, q.v + 4);
    }
    constexpr int kPerCall = 16000;
    std::vector<uint16_t> indices;
    for (int k = 0; k < kPerCall; ++k)
        for (int i : {0, 1, 2, 1, 2, 3})
            indices.push_back(uint16_t(4 * k + i));
    for (auto _ : state) {
        device->clear(clear::Target | clear::Stencil, 0xFF000000u, 1.0f, 0);
        device->beginScene();
        device->setTexture(0, side.texture->getDeviceTexture());
        device->setVertexLayout(vertex::kSprite);
        const int total = int(at.size());
        for (int first = 0; first < total; first += kPerCall) {
            const int n = std::min(kPerCall, total - first);
            device->drawIndexedPrimitiveUP(Primitive::TriangleList, 0, unsigned(4 * n), unsigned(2 * n),
                                           indices.data(), &vertices[size_t(4 * first)], sizeof(sGfxVertex));
        }
        device->endScene();
        side.sync();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SDLRenderGeometry(benchmark::State& state)
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* window = SDL_CreateWindow("sdl", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        SDL_DestroyWindow(window);
        return;
    }
    const std::vector<uint32_t> pixels = spritePixels();
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSprite, kSprite);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kSprite * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const std::vector<SDL_FPoint> at = positions(int(state.range(0)));
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const SDL_FPoint& p : at) {
        const int base = int(vertices.size());
        const SDL_Color white{255, 255, 255, 255};
        vertices.push_back({{p.x, p.y}, white, {0, 0}});
        vertices.push_back({{p.x + kSprite, p.y}, white, {1, 0}});
        vertices.push_back({{p.x, p.y + kSprite}, white, {0, 1}});
        vertices.push_back({{p.x + kSprite, p.y + kSprite}, white, {1, 1}});
        for (int i : {0, 1, 2, 1, 2, 3})
            indices.push_back(base + i);
    }
    uint32_t pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        // One call per sprite, as a game issues its sprites; batching joins them.
        for (size_t s = 0; s < at.size(); ++s)
            SDL_RenderGeometry(renderer, texture, &vertices[4 * s], 4, &indices[0], 6);
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

} // namespace

BENCHMARK(BM_QuadRenderer)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlatformDevice)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SDLRenderGeometry)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
