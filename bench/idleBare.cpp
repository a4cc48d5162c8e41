// The bare program an idle screen is measured against: SDL2 and OpenGL, a
// shown 800x600 window, one textured full-screen quad drawn and presented 60
// times a second (vsync asked for, and the rest of each 1/60 s slept), events
// polled, for the seconds given (default 13). bench/idleCpu.py reads its CPU
// time from outside, as it reads the game's.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 13.0;
    constexpr int kWidth = 800, kHeight = 600;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no OpenGL window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    // The top byte is forced to 0xFF, which makes the pixel opaque, while the colour varies with
    // the index. For i = 1 the product is 0x9E3779B1, the shift leaves 0x9E3779, and the pixel
    // becomes 0xFF9E3779.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's default minifying filter needs mipmaps and none are uploaded; without this line the
    // texture would be incomplete and the quad would not show it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is kHeight and top is 0, so y runs downwards in pixels and the texture's first row
    // lands at the top of the window.
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::printf("(II) renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("(II) bare program running\n");
    // Flushed so that a reader on a pipe gets these lines before the loop starts.
    std::fflush(stdout);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    const Uint64 frame = frequency / 60;
    Uint64 next = start;
    bool running = true;
    while (running && double(SDL_GetPerformanceCounter() - start) < seconds * double(frequency)) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                running = false;
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        glTexCoord2f(1, 0);
        glVertex2f(kWidth, 0);
        glTexCoord2f(1, 1);
        glVertex2f(kWidth, kHeight);
        glTexCoord2f(0, 1);
        glVertex2f(0, kHeight);
        glEnd();
        SDL_GL_SwapWindow(window);
        // The deadline advances by a fixed step, so drawing time and the fraction of a millisecond
        // lost in the division do not add up: with 10.7 ms left the program sleeps 10. After an
        // overrun the deadline moves to now, so late frames are not followed by a burst.
        next += frame;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (next > now)
            SDL_Delay(Uint32((next - now) * 1000 / frequency));
        else
            next = now;
    }
    // Deleting the texture needs the context still current.
    glDeleteTextures(1, &texture);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
