// Attribute texts come from data files and profiles: every converter must
// take any bytes, and the narrow and wide forms must agree on ASCII text;
// paths convert to units and back without losing a byte.
#include "converters.h"
#include "textUtils.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace Engine;

namespace {

template <class S>
void runAll(const S& text, std::string& record)
{
    uint16_t us = 7;
    int32_t i = 7, l = 7;
    uint32_t u = 7, ul = 7;
    int64_t ll = 7;
    float f = 7;
    double d = 7;
    bool b = true;
    Point p(1, 2);
    Vector2 v2(1, 2);
    Vector3 v3(1, 2, 3);
    Rect r(1, 2, 3, 4);
    DXColor c(0.1f, 0.2f, 0.3f, 0.4f);
    stringToUShort(us, text);
    stringToInt(i, text);
    stringToUInt(u, text);
    stringToLong(l, text);
    stringToULong(ul, text);
    stringToLongLong(ll, text);
    stringToFloat(f, text);
    stringToDouble(d, text);
    stringToBool(b, text);
    stringToPoint(p, text);
    stringToVector2(v2, text);
    stringToVector3(v3, text);
    stringToRect(r, text);
    stringToColor(c, text);
    record.append(reinterpret_cast<const char*>(&us), sizeof us);
    record.append(reinterpret_cast<const char*>(&i), sizeof i);
    record.append(reinterpret_cast<const char*>(&u), sizeof u);
    record.append(reinterpret_cast<const char*>(&l), sizeof l);
    record.append(reinterpret_cast<const char*>(&ul), sizeof ul);
    record.append(reinterpret_cast<const char*>(&ll), sizeof ll);
    record.append(reinterpret_cast<const char*>(&f), sizeof f);
    record.append(reinterpret_cast<const char*>(&d), sizeof d);
    record += b ? '1' : '0';
    record.append(reinterpret_cast<const char*>(&p), sizeof p);
    record.append(reinterpret_cast<const char*>(&v2), sizeof v2);
    record.append(reinterpret_cast<const char*>(&v3), sizeof v3);
    record.append(reinterpret_cast<const char*>(&r.left), 4 * sizeof(float));
    record.append(reinterpret_cast<const char*>(&c), sizeof c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string narrow(reinterpret_cast<const char*>(data), size);
    std::wstring wide;
    bool ascii = true;
    for (size_t k = 0; k < size; ++k) {
        wide += wchar_t(data[k]);
        ascii &= data[k] < 0x80;
    }
    std::string fromNarrow, fromWide;
    runAll(narrow, fromNarrow);
    runAll(wide, fromWide);
    if (ascii && fromNarrow != fromWide)
        std::abort();

    // Pairs of bytes as UTF-16 units reach the non-ASCII paths.
    std::wstring units;
    for (size_t k = 0; k + 1 < size; k += 2)
        units += wchar_t(data[k] | (data[k + 1] << 8));
    std::string ignored;
    runAll(units, ignored);
    std::string word = "keep";
    stringToNarrow(word, units);

    // A path from the environment comes back byte for byte (up to a zero
    // byte, where the system's strings end).
    const std::string path = narrow.substr(0, narrow.find('\0'));
    if (toPathBytes(fromPathBytes(path)) != path)
        std::abort();
    toPathBytes(units);
    return 0;
}
