// Translation of version 1.x vertex shader token streams into ARB vertex
// program text. Each instruction maps to one ARB instruction except the
// matrix macros (expanded into dot products through a scratch register, so a
// destination that is also a source reads its old value) and the position
// output, which is collected in a temporary and has its depth range converted
// at the end. Instructions that read two different constants or two different
// inputs copy the extra ones to scratch registers first, since ARB programs
// may read only one of each per instruction.

#include "platform/vertexShader.h"

#include <array>
#include <charconv>
#include <cstring>
#include <set>
#include <vector>

namespace platform {

namespace {

// The values are those found in bits 28 to 30 of a parameter token.
enum RegisterType : uint32_t { Temp = 0, Input = 1, Const = 2, Address = 3, RastOut = 4, AttrOut = 5, TexOut = 6 };

constexpr unsigned kTemps = 12;
// The end token is compared whole, while a comment is recognised by its low 16 bits alone because
// its length sits above them.
constexpr uint32_t kEnd = 0x0000FFFF;
constexpr uint32_t kComment = 0xFFFE;

// `sources` decides how many source tokens instruction() consumes, so a wrong count would misread
// everything after that instruction.
struct sOpcode {
    uint32_t code;
    const char* arb; // null: handled specially
    int sources;
    bool scalar;     // the ARB instruction takes one component
};

// Codes missing here are refused by translate(). The entry for def has no sources because
// instruction() reads its five tokens itself.
constexpr sOpcode kOpcodes[] = {
    {0, nullptr, 0, false},  // nop
    {1, "MOV", 1, false},    {2, "ADD", 2, false},  {3, "SUB", 2, false},  {4, "MAD", 3, false},
    {5, "MUL", 2, false},    {6, "RCP", 1, true},   {7, "RSQ", 1, true},   {8, "DP3", 2, false},
    {9, "DP4", 2, false},    {10, "MIN", 2, false}, {11, "MAX", 2, false}, {12, "SLT", 2, false},
    {13, "SGE", 2, false},   {14, "EX2", 1, true},  {15, "LG2", 1, true},  {16, "LIT", 1, false},
    {17, "DST", 2, false},   {19, "FRC", 1, false}, {20, nullptr, 2, false}, {21, nullptr, 2, false},
    {22, nullptr, 2, false}, {23, nullptr, 2, false}, {24, nullptr, 2, false},
    {78, "EXP", 1, true},    {79, "LOG", 1, true},  {81, nullptr, 0, false}, // def
};

const sOpcode* findOpcode(uint32_t code)
{
    for (const sOpcode& op : kOpcodes)
        if (op.code == code)
            return &op;
    return nullptr;
}

// Writes the shortest text that reads back as the same float, regardless of locale. Whole numbers
// get a fraction: 1 becomes "1.0", while "1e+10" stays as it is.
std::string number(float v)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    std::string s(buffer, result.ptr);
    if (s.find_first_of(".eEn") == std::string::npos)
        s += ".0";
    return s;
}

// One operand as program text, kept in pieces so that separateReads() can swap the register while
// swizzle and sign stay. The default selectors 0xE4 mean x, y, z, w in order, for which `swizzle`
// stays empty.
struct sSource {
    std::string base; // register name without swizzle
    std::string swizzle;
    bool negate = false;
    bool isParam = false, isAttrib = false;
    uint32_t selectors = 0xE4;
};

// Reads the tokens once from front to back, appending instructions to m_body and def values to
// m_constants; run() then puts the declarations in front. Position and body are not reset, so an
// object serves for one run.
class cTranslator {
public:
    cTranslator(const uint32_t* tokens, size_t count) : m_tokens(tokens), m_count(count)
    {
        // A constant reads the environment parameter of the same number, which
        // setVertexShaderConstants() fills, unless a def replaces the entry.
        for (unsigned i = 0; i < kVertexShaderConstants; ++i)
            m_constants[i] = "program.env[" + std::to_string(i) + "]";
    }

    bool run(std::string& out, std::string& error)
    {
        // Failures inside the translation are thrown as std::string, the only type caught here; a
        // bare literal would escape. `out` is untouched on failure.
        try {
            translate();
        } catch (const std::string& e) {
            error = e;
            return false;
        }
        out = "!!ARBvp1.0\n";
        // Written after translation, when all defs are known. The constants form one array because
        // C[A0.x + n] can only index an array.
        out += "PARAM C[" + std::to_string(kVertexShaderConstants) + "] = { ";
        for (unsigned i = 0; i < kVertexShaderConstants; ++i)
            out += (i ? ", " : "") + m_constants[i];
        out += " };\nPARAM QM_K = { 2.0, 0.0, 0.0, 1.0 };\n";
        out += "TEMP ";
        for (unsigned i = 0; i < kTemps; ++i)
            out += "R" + std::to_string(i) + ", ";
        out += "QM_POS, QM_M, QM_S0, QM_S1, QM_S2;\nADDRESS A0;\n";
        out += m_body;
        out += "MOV result.position.xyw, QM_POS;\n";
        // Depth 0 to w becomes -w to w through z' = 2z - w: with w = 1, 0 gives -1, 0.5 gives 0
        // and 1 gives 1. The position is held in QM_POS because result registers cannot be read
        // back.
        out += "MAD result.position.z, QM_POS.z, QM_K.x, -QM_POS.w;\nEND\n";
        return true;
    }

private:
    // Tokens are consumed through here, which keeps m_at from passing m_count, except for
    // comments, which check their length themselves.
    uint32_t next()
    {
        if (m_at >= m_count)
            throw std::string("token stream ends before its end token");
        return m_tokens[m_at++];
    }

    void translate()
    {
        const uint32_t version = next();
        if (version != 0xFFFE0101 && version != 0xFFFE0100)
            throw std::string("not a version 1.0 or 1.1 vertex shader");
        for (;;) {
            const uint32_t token = next();
            if (token == kEnd)
                break;
            const uint32_t code = token & 0xFFFF;
            // Comments must be handled before the control bits are tested, since their length
            // occupies some of the same bits.
            if (code == kComment) {
                const uint32_t length = (token >> 16) & 0x7FFF;
                // Comparing with the remaining count cannot wrap, because m_at is at most m_count.
                if (length > m_count - m_at)
                    throw std::string("comment runs past the end");
                m_at += length;
                continue;
            }
            if (token & 0x80FF0000u)
                throw std::string("instruction controls not supported in version 1.1");
            const sOpcode* op = findOpcode(code);
            if (!op)
                throw "instruction " + std::to_string(code) + " not supported";
            instruction(*op);
        }
        // Without such a write the closing lines in run() would read QM_POS before anything was
        // stored in it. Writing some of its components is enough to pass.
        if (!m_wrotePosition)
            throw std::string("the shader does not write the position");
    }

    void instruction(const sOpcode& op)
    {
        if (op.code == 0)
            return;
        // A def emits no instruction: its value goes into the array declared at the top, so it
        // holds for the whole program wherever it stands, and a later def of the same register
        // wins. The values 1, 0.5, 0, 2 become "{ 1.0, 0.5, 0.0, 2.0 }".
        if (op.code == 81) {
            const uint32_t dst = next();
            if ((dst & 0x80000000u) == 0 || ((dst >> 28) & 7) != Const || (dst & 0x7FF) >= kVertexShaderConstants)
                throw std::string("def names no constant register");
            std::array<float, 4> v;
            for (float& f : v) {
                const uint32_t bits = next();
                std::memcpy(&f, &bits, 4);
            }
            m_constants[dst & 0x7FF] =
                "{ " + number(v[0]) + ", " + number(v[1]) + ", " + number(v[2]) + ", " + number(v[3]) + " }";
            return;
        }
        // All operand tokens are consumed before any branch below; matrix() relies on the last one
        // read being the row operand.
        const uint32_t dstToken = next();
        std::vector<uint32_t> srcTokens;
        for (int i = 0; i < op.sources; ++i)
            srcTokens.push_back(next());

        const uint32_t dstType = (dstToken >> 28) & 7;
        if (dstType == Address) {
            if (op.code != 1 || (dstToken & 0x7FF) != 0)
                throw std::string("the address register is written only by mov a0");
            checkDestination(dstToken);
            sSource s = source(srcTokens[0]);
            // ARL takes a single component, here the first selector: mov a0.x, c4.w gives "ARL
            // A0.x, C[4].w;".
            const uint32_t first = (s.selectors >> 0) & 3;
            m_body += "ARL A0.x, " + std::string(s.negate ? "-" : "") + s.base + "." + "xyzw"[first] + ";\n";
            return;
        }
        std::vector<sSource> sources;
        for (uint32_t t : srcTokens)
            sources.push_back(source(t));
        if (!op.arb) {
            checkDestination(dstToken);
            matrix(op.code, dstToken, sources);
            return;
        }
        const std::string dst = destination(dstToken);
        // This may append MOV lines to m_body, so the instruction is assembled in `line` and
        // appended only afterwards.
        separateReads(sources);
        std::string line = std::string(op.arb) + " " + dst;
        for (const sSource& s : sources) {
            line += ", ";
            if (s.negate)
                line += "-";
            line += s.base;
            // Scalar instructions use the fourth selector: an operand without swizzle reads w, and
            // one with .x repeated reads x.
            if (op.scalar)
                line += std::string(".") + "xyzw"[(s.selectors >> 6) & 3];
            else
                line += s.swizzle;
        }
        m_body += line + ";\n";
    }

    // m4x4, m4x3, m3x4, m3x3, m3x2: one dot product per row of consecutive registers.
    void matrix(uint32_t code, uint32_t dstToken, std::vector<sSource>& sources)
    {
        // The first digit of the name is the width of the dot product, the second the number of
        // rows: code 21 is m4x3, three DP4.
        const int width = code == 20 || code == 21 ? 4 : 3;
        const int rows = code == 20 || code == 22 ? 4 : code == 24 ? 2 : 3;
        // Rows are rebuilt from the raw token, as only the first register is named in the stream.
        // m_at must not have moved since instruction() read it.
        const uint32_t rowToken = m_tokens[m_at - 1];
        const uint32_t rowType = (rowToken >> 28) & 7;
        if (rowToken & 0x2000)
            throw std::string("matrix rows cannot be addressed relatively");
        for (int r = 0; r < rows; ++r) {
            // The register number is in the low 11 bits, so adding r moves to the next register
            // and keeps swizzle and sign.
            uint32_t token = (rowToken & ~0x7FFu) | ((rowToken & 0x7FF) + uint32_t(r));
            sSource row = source(token);
            if (rowType == Const && (rowToken & 0x7FF) + uint32_t(r) >= kVertexShaderConstants)
                throw std::string("matrix rows past the last constant");
            // A fresh copy per row, because separateReads() alters its operands and the scratch
            // registers are reused for the next row. For m4x4 oPos, v0, c0 the first line is "DP4
            // QM_M.x, vertex.position, C[0];".
            std::vector<sSource> pair{sources[0], row};
            separateReads(pair);
            m_body += std::string(width == 4 ? "DP4" : "DP3") + " QM_M." + "xyzw"[r] + ", " +
                      (pair[0].negate ? "-" : "") + pair[0].base + pair[0].swizzle + ", " +
                      (pair[1].negate ? "-" : "") + pair[1].base + pair[1].swizzle + ";\n";
        }
        // Components beyond the computed rows are left out of the write: m4x3 with a full mask
        // stores only .xyz. If nothing remains, the destination is not touched and does not count
        // as written.
        std::string mask;
        const uint32_t written = (dstToken >> 16) & 0xF;
        for (int c = 0; c < rows; ++c)
            if (written & (1u << c))
                mask += "xyzw"[c];
        if (mask.empty())
            return;
        const std::string base = destinationBase(dstToken);
        m_body += "MOV " + base + (mask == "xyzw" ? "" : "." + mask) + ", QM_M;\n";
    }

    // ARB programs read at most one program parameter and one vertex
    // attribute per instruction.
    void separateReads(std::vector<sSource>& sources)
    {
        std::string param, attrib;
        int scratch = 0;
        // The first constant and the first input stay in place; a different one moves to scratch.
        // mad r0, c0, c1, c2 becomes MOV QM_S0, C[1]; MOV QM_S1, C[2]; MAD R0, C[0], QM_S0, QM_S1.
        // Registers are compared by name, so repeated reads of one register need no copy.
        for (sSource& s : sources) {
            std::string* seen = s.isParam ? &param : s.isAttrib ? &attrib : nullptr;
            if (!seen)
                continue;
            if (seen->empty() || *seen == s.base) {
                *seen = s.base;
                continue;
            }
            const std::string temp = "QM_S" + std::to_string(scratch++);
            m_body += "MOV " + temp + ", " + s.base + ";\n";
            s.base = temp;
            s.isParam = s.isAttrib = false;
        }
    }

    void checkDestination(uint32_t token)
    {
        if ((token & 0x80000000u) == 0)
            throw std::string("malformed destination parameter");
        if (token & 0x0FF03800u)
            throw std::string("destination modifiers not supported in version 1.1");
        if (((token >> 16) & 0xF) == 0)
            throw std::string("destination without components");
    }

    // Returns the name without a write mask. It does not check the mask or modifiers, so
    // checkDestination() has to run first. Naming the position also sets m_wrotePosition.
    std::string destinationBase(uint32_t token)
    {
        const uint32_t type = (token >> 28) & 7, n = token & 0x7FF;
        switch (type) {
        case Temp:
            if (n < kTemps)
                return "R" + std::to_string(n);
            break;
        case RastOut:
            if (n == 0) {
                m_wrotePosition = true;
                return "QM_POS";
            }
            if (n == 1)
                return "result.fogcoord";
            if (n == 2)
                return "result.pointsize";
            break;
        case AttrOut:
            if (n == 0)
                return "result.color.primary";
            if (n == 1)
                return "result.color.secondary";
            break;
        case TexOut:
            if (n < 8)
                return "result.texcoord[" + std::to_string(n) + "]";
            break;
        default: break;
        }
        throw "register type " + std::to_string(type) + " number " + std::to_string(n) + " cannot be written";
    }

    std::string destination(uint32_t token)
    {
        checkDestination(token);
        std::string name = destinationBase(token);
        const uint32_t mask = (token >> 16) & 0xF;
        // Bit 0 of the mask is x and bit 3 is w, so 0x7 gives ".xyz"; a full mask needs no suffix.
        if (mask != 0xF) {
            name += ".";
            for (int c = 0; c < 4; ++c)
                if (mask & (1u << c))
                    name += "xyzw"[c];
        }
        return name;
    }

    sSource source(uint32_t token)
    {
        if ((token & 0x80000000u) == 0)
            throw std::string("malformed source parameter");
        const uint32_t type = (token >> 28) & 7, n = token & 0x7FF;
        const uint32_t modifier = (token >> 24) & 0xF;
        if (modifier > 1)
            throw std::string("source modifiers other than negation not supported in version 1.1");
        if (token & 0x00001800u)
            throw std::string("register type not supported in version 1.1");
        const bool relative = token & 0x2000u;
        sSource s;
        s.negate = modifier == 1;
        s.selectors = (token >> 16) & 0xFF;
        if (relative && type != Const)
            throw std::string("only constants are addressed relatively");
        switch (type) {
        case Temp:
            if (n >= kTemps)
                throw "temporary register r" + std::to_string(n) + " does not exist";
            s.base = "R" + std::to_string(n);
            break;
        case Input:
            // The mapping of inputs is fixed to these three registers; another vertex element
            // needs a branch of its own.
            if (n == 0)
                s.base = "vertex.position";
            else if (n == 5)
                s.base = "vertex.color";
            else if (n == 7)
                s.base = "vertex.texcoord[0]";
            else
                throw "input register v" + std::to_string(n) + " is not in the vertex declaration";
            s.isAttrib = true;
            break;
        case Const:
            if (relative) {
                // ARB programs allow an offset of at most 63 after the address register. The final
                // index depends on A0.x and is known only when the program runs.
                if (n > 63)
                    throw std::string("relative constant offset above 63");
                s.base = "C[A0.x + " + std::to_string(n) + "]";
            } else {
                if (n >= kVertexShaderConstants)
                    throw "constant register c" + std::to_string(n) + " does not exist";
                s.base = "C[" + std::to_string(n) + "]";
            }
            s.isParam = true;
            break;
        default:
            throw "register type " + std::to_string(type) + " cannot be read";
        }
        if (s.selectors != 0xE4) {
            s.swizzle = ".";
            // Two bits per component, lowest first: 0x1B gives 3, 2, 1, 0, which is ".wzyx".
            for (int c = 0; c < 4; ++c)
                s.swizzle += "xyzw"[(s.selectors >> (2 * c)) & 3];
        }
        return s;
    }

    // Not owned: the tokens must outlive the translator.
    const uint32_t* m_tokens;
    size_t m_count;
    size_t m_at = 0;
    bool m_wrotePosition = false;
    std::string m_body;
    std::array<std::string, kVertexShaderConstants> m_constants;
};

} // namespace

// `program` is written only on success and `error`, if given, only on failure.
bool translateVertexShader(const void* tokens, size_t size, std::string& program, std::string* error)
{
    std::string reason;
    if (!tokens || size % 4 != 0 || size < 8) {
        reason = "a token stream is a whole number of 32-bit tokens, at least the version and the end";
    } else {
        std::vector<uint32_t> words(size / 4);
        const uint8_t* bytes = static_cast<const uint8_t*>(tokens);
        // Tokens are assembled from little-endian bytes, so neither the alignment of the input nor
        // the byte order of the machine matters.
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
                       uint32_t(bytes[4 * i + 3]) << 24;
        cTranslator translator(words.data(), words.size());
        std::string text;
        if (translator.run(text, reason)) {
            program = std::move(text);
            return true;
        }
    }
    if (error)
        *error = reason;
    return false;
}

} // namespace platform
