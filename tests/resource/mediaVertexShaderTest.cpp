// Translation of vertex shader token streams (no device needed).
#include <gtest/gtest.h>

#include "mediaShaderTokens.h"
#include "platform/vertexShader.h"

using namespace qmtest::vs;

namespace {

std::string translate(const std::vector<uint8_t>& bytes, std::string* error = nullptr)
{
    // The marker shows whether a failing translation touched its output. A clean failure comes
    // back as an empty string; a failure that wrote to the text comes back as a different marker,
    // which makes the comparison with "" in the failure test fail too.
    std::string text = "<untouched>";
    std::string reason;
    if (!platform::translateVertexShader(bytes.data(), bytes.size(), text, &reason)) {
        if (error)
            *error = reason;
        return text == "<untouched>" ? "" : "<changed on failure>";
    }
    return text;
}

TEST(MediaVertexShader, TranslatesTheQuadShader)
{
    const std::string text = translate(quadShader().bytes());
    ASSERT_FALSE(text.empty());
    // Searching backwards from position 0 can match at the very start alone, so this checks the
    // prefix.
    EXPECT_EQ(text.rfind("!!ARBvp1.0\n", 0), 0u);
    EXPECT_NE(text.find("{ 0.0, 0.0, 0.5, 0.0 }"), std::string::npos) << "def replaces c10";
    // The matrix instruction is expanded into one dot product per row, with the w row taken from
    // c0 + 3. The result is gathered in a temporary before it is moved on.
    EXPECT_NE(text.find("DP4 QM_M.w, vertex.position, C[3];"), std::string::npos);
    EXPECT_NE(text.find("MOV QM_POS, QM_M;"), std::string::npos);
    EXPECT_NE(text.find("ARL A0.x, C[11].x;"), std::string::npos);
    // A relative source with number 8 becomes an offset from the address register.
    EXPECT_NE(text.find("MOV R1, C[A0.x + 8];"), std::string::npos);
    EXPECT_NE(text.find("MAD result.color.primary, vertex.color, C[4], R1;"), std::string::npos);
    EXPECT_NE(text.find("MOV result.texcoord[0].xy, vertex.texcoord[0];"), std::string::npos);
    // Results cannot be read back in this program language, so the position is built in QM_POS and
    // the final depth is calculated from that copy.
    EXPECT_NE(text.find("MAD result.position.z, QM_POS.z, QM_K.x, -QM_POS.w;"), std::string::npos);
}

TEST(MediaVertexShader, ScalarOperandsSwizzlesAndSecondConstants)
{
    Program p;
    p.op(MOV, {dst(RAST, 0), src(V, 0)});
    // Mask 0x8 writes w alone. The default swizzle 0xE4 holds 3 in its top two bits, so a scalar
    // operation without an explicit swizzle reads w.
    p.op(RCP, {dst(R, 0, 0x8), src(R, 2)});                       // w of an unswizzled source
    // rep(1) is 0x55, the y component four times, which is printed as a single .y. The full write
    // mask leaves no suffix on R0.
    p.op(EXP, {dst(R, 0), src(C, 1, rep(1), true)});              // -c1.y
    // Mask 0x5 has bits 0 and 2 set, giving .xz. Swizzle 0x1B reads from its low bits upwards as
    // 3, 2, 1, 0, giving .wzyx.
    p.op(ADD, {dst(R, 3, 0x5), src(C, 1, 0x1B), src(C, 2)});      // two constants: one goes through scratch
    const std::string text = translate(p.bytes());
    EXPECT_NE(text.find("RCP R0.w, R2.w;"), std::string::npos) << text;
    EXPECT_NE(text.find("EX2 R0, -C[1].y;"), std::string::npos) << text;
    EXPECT_NE(text.find("MOV QM_S0, C[2];\nADD R3.xz, C[1].wzyx, QM_S0;"), std::string::npos) << text;
}

TEST(MediaVertexShader, UnsupportedStreamsFailCleanly)
{
    // Puts the tested instruction after a valid position write, so that each such stream fails
    // because of that instruction and not for lack of a position.
    auto with = [](uint32_t code, std::initializer_list<uint32_t> params) {
        Program p;
        p.op(MOV, {dst(RAST, 0), src(V, 0)});
        return p.op(code, params).bytes();
    };
    Program noPosition;
    noPosition.op(MOV, {dst(ATTR, 0), src(V, 5)});
    Program pixelVersion;
    pixelVersion.words[0] = 0xFFFF0101;
    const std::vector<uint8_t> quad = quadShader().bytes();

    // One defect per stream. The cut at 40 bytes falls on a word boundary: the version takes 4
    // bytes, the definition 24 and the matrix instruction 16, so the stream stops just before that
    // instruction's last parameter. Dropping one byte from the end instead leaves an incomplete
    // word.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"lrp is no vertex instruction", with(LRP, {dst(R, 0), src(R, 1), src(R, 2), src(R, 3)})},
        {"unknown opcode", with(0x42, {dst(R, 0), src(R, 1)})},
        {"input outside the declaration", with(MOV, {dst(R, 0), src(V, 3)})},
        {"temporary r12", with(MOV, {dst(R, 12), src(V, 0)})},
        {"constant c96", with(MOV, {dst(R, 0), src(C, 96)})},
        {"source modifier other than negation", with(MOV, {dst(R, 0), src(V, 0) | 0x03000000u})},
        {"saturated destination", with(MOV, {dst(R, 0) | 0x00100000u, src(V, 0)})},
        {"reading an output", with(MOV, {dst(R, 0), src(RAST, 0)})},
        {"relative input", with(MOV, {dst(R, 0), src(V, 0, kAll, false, true)})},
        {"empty write mask", with(MOV, {dst(R, 0, 0), src(V, 0)})},
        {"no position written", noPosition.bytes()},
        {"pixel shader version", pixelVersion.bytes()},
        {"no end token", quadShader().bytes(false)},
        {"cut inside an instruction", std::vector<uint8_t>(quad.begin(), quad.begin() + 40)},
        {"not whole tokens", std::vector<uint8_t>(quad.begin(), quad.end() - 1)},
        {"empty", {}},
    };
    // A refusal must do two things: leave the output text as it was and give a reason.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(translate(c.bytes, &error), "") << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(MediaVertexShader, CommentsAreSkipped)
{
    Program p;
    // The shift binds first, giving 0x0002FFFE: the comment marker in the low half and a length of
    // two words in the upper half. If the length were ignored, the two payload words would be read
    // as instructions.
    p.words.push_back(0xFFFE | 2u << 16);
    p.words.push_back(0x12345678);
    p.words.push_back(0x9ABCDEF0);
    p.op(MOV, {dst(RAST, 0), src(V, 0)});
    EXPECT_NE(translate(p.bytes()).find("MOV QM_POS, vertex.position;"), std::string::npos);
}

} // namespace
