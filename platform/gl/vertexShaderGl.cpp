/*
 * Turns translated vertex shaders into OpenGL programs and feeds their constants.
 * createVertexProgram translates the tokens to text, fetches the ARB entry points, has the driver
 * compile the text and returns an object that owns the program id. Constants are set as
 * environment parameters, which belong to the context rather than to one program, so they carry
 * over when another program is bound. Both paths need a current context, and sArbFunctions::load
 * remembers its result for the last one seen.
 */
#include "platform/vertexShader.h"

#include <SDL.h>
#include <SDL_opengl.h>

namespace platform {

namespace {

struct sArbFunctions {
    PFNGLGENPROGRAMSARBPROC genPrograms = nullptr;
    PFNGLDELETEPROGRAMSARBPROC deletePrograms = nullptr;
    PFNGLBINDPROGRAMARBPROC bindProgram = nullptr;
    PFNGLPROGRAMSTRINGARBPROC programString = nullptr;
    PFNGLPROGRAMENVPARAMETER4FVARBPROC envParameter = nullptr;

    // Entry points belong to a context: looked up again whenever the current
    // context is another than the one they were found for.
    bool load()
    {
        // Shared by all instances. A failed lookup is remembered too, so an unsuitable context is
        // not probed again while it stays current. With no context the lookup is repeated on each
        // call and the result is false.
        static SDL_GLContext context = nullptr;
        static sArbFunctions found;
        static bool usable = false;
        SDL_GLContext current = SDL_GL_GetCurrentContext();
        if (current && current == context) {
            *this = found;
            return usable;
        }
        genPrograms = reinterpret_cast<PFNGLGENPROGRAMSARBPROC>(SDL_GL_GetProcAddress("glGenProgramsARB"));
        deletePrograms = reinterpret_cast<PFNGLDELETEPROGRAMSARBPROC>(SDL_GL_GetProcAddress("glDeleteProgramsARB"));
        bindProgram = reinterpret_cast<PFNGLBINDPROGRAMARBPROC>(SDL_GL_GetProcAddress("glBindProgramARB"));
        programString = reinterpret_cast<PFNGLPROGRAMSTRINGARBPROC>(SDL_GL_GetProcAddress("glProgramStringARB"));
        envParameter = reinterpret_cast<PFNGLPROGRAMENVPARAMETER4FVARBPROC>(
            SDL_GL_GetProcAddress("glProgramEnvParameter4fvARB"));
        usable = current && SDL_GL_ExtensionSupported("GL_ARB_vertex_program") && genPrograms && deletePrograms &&
                 bindProgram && programString && envParameter;
        context = current;
        found = *this;
        return usable;
    }
};

class cArbVertexProgram final : public iVertexProgram {
public:
    cArbVertexProgram(const sArbFunctions& gl, GLuint id) : m_gl(gl), m_id(id) {}
    ~cArbVertexProgram() override
    {
        // GL calls need a current context; without one the id is simply dropped.
        if (SDL_GL_GetCurrentContext())
            m_gl.deletePrograms(1, &m_id);
    }
    // The object owns its id, and a copy would delete the same program twice.
    cArbVertexProgram(const cArbVertexProgram&) = delete;
    cArbVertexProgram& operator=(const cArbVertexProgram&) = delete;

    void bind() override
    {
        m_gl.bindProgram(GL_VERTEX_PROGRAM_ARB, m_id);
        glEnable(GL_VERTEX_PROGRAM_ARB);
    }
    void unbind() override { glDisable(GL_VERTEX_PROGRAM_ARB); }

private:
    sArbFunctions m_gl;
    GLuint m_id;
};

} // namespace

std::unique_ptr<iVertexProgram> createVertexProgram(const void* tokens, size_t size, std::string* error)
{
    std::string text;
    if (!translateVertexShader(tokens, size, text, error))
        return nullptr;
    sArbFunctions gl;
    if (!gl.load()) {
        if (error)
            *error = "no OpenGL context with ARB vertex programs";
        return nullptr;
    }
    // Clears errors left by earlier calls, so that the check below concerns only this program.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint id = 0;
    gl.genPrograms(1, &id);
    gl.bindProgram(GL_VERTEX_PROGRAM_ARB, id);
    gl.programString(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(text.size()), text.data());
    GLint position = -1;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
    // Position -1 means the text was accepted; otherwise it is the offset in the text where the
    // driver stopped.
    if (position != -1 || glGetError() != GL_NO_ERROR) {
        if (error) {
            // Read before the program is deleted; glGetString may return null, which becomes an
            // empty message.
            const auto* message = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
            *error = std::string("driver refused the program: ") + (message ? message : "") + " at " +
                     std::to_string(position);
        }
        gl.deletePrograms(1, &id);
        return nullptr;
    }
    return std::make_unique<cArbVertexProgram>(gl, id);
}

// `values` holds four floats per register. Registers past the last constant are ignored, as is the
// whole call when ARB programs are unavailable. A register that a program sets with def does not
// see these values.
void setVertexShaderConstants(unsigned first, const float* values, unsigned count)
{
    sArbFunctions gl;
    if (!gl.load())
        return;
    for (unsigned i = 0; i < count && first + i < kVertexShaderConstants; ++i)
        gl.envParameter(GL_VERTEX_PROGRAM_ARB, first + i, values + 4 * i);
}

} // namespace platform
