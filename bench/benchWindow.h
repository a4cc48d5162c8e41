/*
 * Sets up the two sides of a drawing comparison: the engine on one SDL window, reached through a
 * small display adapter, and SDL's renderer on another. A side's open must return true before it
 * is drawn with; what a failed open had created is left to the destructor. The sides use separate
 * OpenGL contexts, so the engine's has to be made current again after the other has drawn.
 * runFrames calls one side's frame method once per benchmark iteration.
 */
#pragma once

// A hidden SDL window and the engine's graphics owner on it, for the
// benchmarks that need OpenGL (run them under xvfb-run).
#include "cGraphics.h"
#include "platform/graphicsDisplay.h"
#include "platform/renderDevice.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace qmbench {

// Keeps the engine from altering the real window: show and fullscreen requests do nothing, and a
// placement is only remembered and handed back as both client and window rectangle. The window
// pointer is borrowed and must outlive this object.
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
    SDL_Window* m_window;
    platform::ScreenRect m_client;
};

struct sEngineWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Engine::cGraphics> graphics;

    bool open(int width, int height)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return false;
        }
        // SDL reads the attributes when it creates the window, so they must be set first.
        platform::prepareGLAttributes();
        window = SDL_CreateWindow("engine", 0, 0, width, height, SDL_WINDOW_OPENGL);
        if (!window)
            return false;
        graphics = std::make_unique<Engine::cGraphics>(std::make_unique<cWindowDisplay>(window),
                                                       &platform::createGLDevice);
        context = SDL_GL_GetCurrentContext();
        return graphics->getDevice() != nullptr;
    }
    void makeCurrent() { SDL_GL_MakeCurrent(window, context); }
    ~sEngineWindow()
    {
        // The graphics go first, while the window they draw on still exists.
        graphics.reset();
        if (window)
            SDL_DestroyWindow(window);
    }
};

// SDL2's own renderer (OpenGL driver, batching on) on a window to the right
// of the engine's, drawing one static ARGB8888 texture: the reference the
// drawing benchmarks measure against.
struct sSdlRendererWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;

    bool open(int width, int height, int textureWidth, int textureHeight, const void* argb, SDL_ScaleMode scale)
    {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        window = SDL_CreateWindow("sdl", width + 10, 0, width, height, SDL_WINDOW_OPENGL);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!renderer) {
            std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
            return false;
        }
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, textureWidth,
                                    textureHeight);
        // The pitch is in bytes, 4 per pixel: a row 256 pixels wide takes 1024.
        SDL_UpdateTexture(texture, nullptr, argb, textureWidth * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, scale);
        return texture != nullptr;
    }
    ~sSdlRendererWindow()
    {
        // Destroying a renderer also frees its textures, so the texture has to go before it.
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
    }
};

// Frames of one side of a comparison, skipped when that side could not start.
template <class tSide>
void runFrames(benchmark::State& state, tSide* side, void (tSide::*frame)(size_t), const char* missing)
{
    if (!side || !side->ready) {
        state.SkipWithError(missing);
        return;
    }
    // The benchmark must be registered with an argument, as range(0) is what the frame method
    // receives.
    for (auto _ : state)
        (side->*frame)(size_t(state.range(0)));
}

} // namespace qmbench
