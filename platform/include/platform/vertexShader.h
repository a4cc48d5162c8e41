#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Programmable vertex shaders given as the compiled token stream of vertex
// shader version 1.0 or 1.1, run on OpenGL as ARB vertex programs.
//
// The vertex declaration is fixed: stream 0 holds the sprite vertex, with the
// position (three floats) in input register v0, the packed ARGB colour in v5
// and one pair of texture coordinates in v7. A stream that reads another input
// register, uses an instruction or modifier outside version 1.1 or is cut
// short does not translate.
//
// Clip space follows the original convention: the shader writes depth in
// 0..w, which the translation maps to OpenGL's -w..w.
namespace platform {

inline constexpr unsigned kVertexShaderConstants = 96; // c0..c95

// ARB_vertex_program text for the token stream, or false with the reason.
bool translateVertexShader(const void* tokens, size_t size, std::string& program, std::string* error);

class iVertexProgram {
public:
    virtual ~iVertexProgram() = default;
    // Vertices drawn after bind go through the program instead of the
    // fixed-function transform and lighting, until unbind.
    virtual void bind() = 0;
    virtual void unbind() = 0;
};

// Needs the device's OpenGL context current, also when the program is freed.
// Null, with the reason, when the stream does not translate or the driver
// refuses the program.
std::unique_ptr<iVertexProgram> createVertexProgram(const void* tokens, size_t size, std::string* error);

// Constant registers shared by every vertex program, as on the original
// device: `count` four-float registers from c<first>. Registers outside
// c0..c95 are ignored.
void setVertexShaderConstants(unsigned first, const float* values, unsigned count);

} // namespace platform
