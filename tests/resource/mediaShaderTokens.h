#pragma once

// A hand assembler for version 1.1 vertex shader token streams.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace qmtest::vs {

enum Reg : uint32_t { R = 0, V = 1, C = 2, A = 3, RAST = 4, ATTR = 5, TEX = 6 };
enum Op : uint32_t {
    NOP = 0, MOV = 1, ADD = 2, SUB = 3, MAD = 4, MUL = 5, RCP = 6, RSQ = 7, DP3 = 8, DP4 = 9, MIN = 10,
    MAX = 11, SLT = 12, SGE = 13, EXP = 14, LOG = 15, LIT = 16, DST = 17, LRP = 18, FRC = 19, M4X4 = 20,
    M3X3 = 23, EXPP = 78, LOGP = 79, DEF = 81
};
constexpr uint32_t kVersion = 0xFFFE0101, kEnd = 0x0000FFFF;
constexpr uint32_t kAll = 0xE4; // no swizzle

constexpr uint32_t dst(Reg type, uint32_t n, uint32_t mask = 0xF)
{
    return 0x80000000u | type << 28 | mask << 16 | n;
}
constexpr uint32_t src(Reg type, uint32_t n, uint32_t swizzle = kAll, bool negate = false, bool relative = false)
{
    return 0x80000000u | type << 28 | (negate ? 1u << 24 : 0) | swizzle << 16 | (relative ? 0x2000u : 0) | n;
}
// Replicate swizzle of one component (0 x .. 3 w).
constexpr uint32_t rep(uint32_t c)
{
    return c | c << 2 | c << 4 | c << 6;
}

inline uint32_t bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

struct Program {
    std::vector<uint32_t> words{kVersion};
    Program& op(uint32_t code, std::initializer_list<uint32_t> params)
    {
        words.push_back(code);
        words.insert(words.end(), params);
        return *this;
    }
    Program& def(uint32_t n, float x, float y, float z, float w)
    {
        return op(DEF, {dst(C, n), bits(x), bits(y), bits(z), bits(w)});
    }
    std::vector<uint8_t> bytes(bool end = true) const
    {
        std::vector<uint32_t> w = words;
        if (end)
            w.push_back(kEnd);
        std::vector<uint8_t> out;
        for (uint32_t v : w)
            for (int i = 0; i < 4; ++i)
                out.push_back(uint8_t(v >> (8 * i)));
        return out;
    }
};

// The quad shader the tests draw with: position through c0-c3, colour
// times c4 plus c10 (defined in the stream, read relative to a0 = c11.x),
// texture coordinates passed on.
inline Program quadShader()
{
    Program p;
    p.def(10, 0.0f, 0.0f, 0.5f, 0.0f);
    p.op(M4X4, {dst(RAST, 0), src(V, 0), src(C, 0)});
    p.op(MOV, {dst(A, 0, 1), src(C, 11, rep(0))});
    p.op(MOV, {dst(R, 1), src(C, 8, kAll, false, true)});
    p.op(MAD, {dst(ATTR, 0), src(V, 5), src(C, 4), src(R, 1)});
    p.op(MOV, {dst(TEX, 0, 0x3), src(V, 7)});
    return p;
}

} // namespace qmtest::vs
