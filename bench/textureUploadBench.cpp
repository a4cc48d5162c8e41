// A PNG file to a device texture: the engine's graphics owner against libpng
// plus one glTexImage2D, in the same OpenGL context (run under xvfb-run).
#include "benchImages.h"
#include "benchRounds.h"
#include "benchWindow.h"

#include <SDL_opengl.h>

namespace {

// Times the way from PNG bytes in memory to a finished texture, once through the engine's
// createTexture and once through a plain decode and a direct OpenGL upload. Both benchmarks read
// the same encoded atlas and draw on the context of the one window that main opens. If the window
// does not open, this pointer stays null and both report an error instead of running.
qmbench::sEngineWindow* g_window = nullptr;

const std::vector<uint8_t>& atlasFile()
{
    static const std::vector<uint8_t> file = qmbench::encodePng(1024, 1024, qmbench::atlasPixels(1024, 64));
    return file;
}

void engineUpload(benchmark::State& state)
{
    if (!g_window) {
        state.SkipWithError("no window");
        return;
    }
    // Fetched before the loop, so that encoding the PNG on first use is not timed.
    const auto& file = atlasFile();
    for (auto _ : state) {
        // Declared inside the loop, so each iteration also releases its texture, as the reference
        // does with glDeleteTextures.
        std::unique_ptr<platform::iTexture> texture;
        uint32_t size[2] = {0, 0};
        if (!g_window->graphics->createTexture(file.data(), uint32_t(file.size()), texture, platform::Pool::Managed,
                                               size, 0, 0))
            state.SkipWithError("engine texture failed");
        // OpenGL may queue the upload; waiting here keeps its cost inside the iteration that asked
        // for it.
        glFinish();
    }
}

void referenceUpload(benchmark::State& state)
{
    if (!g_window) {
        state.SkipWithError("no window");
        return;
    }
    const auto& file = atlasFile();
    for (auto _ : state) {
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> pixels;
        if (!qmbench::referenceDecode(file, w, h, pixels))
            state.SkipWithError("reference decode failed");
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // The decoded bytes are handed over in B, G, R, A order, with one level and no mipmaps.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(w), GLsizei(h), 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        glFinish();
        glDeleteTextures(1, &id);
    }
}

} // namespace

BENCHMARK(engineUpload)->Name("png_texture/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(referenceUpload)->Name("png_texture/libpng_glTexImage2D")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    auto window = std::make_unique<qmbench::sEngineWindow>();
    if (window->open(800, 600))
        g_window = window.get();
    const int result = qmbench::runRounds(
        argc, argv, {{"PNG file to texture", "png_texture/engine", "png_texture/libpng_glTexImage2D"}});
    g_window = nullptr;
    // The window goes before SDL_Quit, and the pointer to it is cleared first.
    window.reset();
    SDL_Quit();
    return result;
}
