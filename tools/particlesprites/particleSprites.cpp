/*
 * Paints each sprite from a formula into one RGBA image and puts an index of hashed names and
 * texture rectangles in front of it. sprites() is the table that both makeAtlas and spriteList
 * read, so an entry added there shows up in both. The shape functions depend on nothing but the
 * point and the frame, with hashUnit supplying the variation, so pixels can be computed in any
 * order with the same result. makeAtlas places the cells, samples the shapes, sorts the index and
 * writes the bytes.
 */
#include "particleSprites.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace particlesprites {

namespace {

// The present sprites fill the top 128 rows: one shelf 64 high and two shelves 32 high.
constexpr int kAtlasSide = 256;
constexpr float kPi = 3.14159265f;
// Ink of the art direction (#2B2118).
constexpr float kInk[3] = {0x2B / 255.0f, 0x21 / 255.0f, 0x18 / 255.0f};

// The default alpha of 0 makes an empty sColour fully transparent, which inked relies on outside a
// shape.
struct sColour {
    float r = 1, g = 1, b = 1, a = 0;
};

// A shape as a function of a point in [-1, 1]^2 and the frame number.
using tShape = std::function<sColour(float x, float y, int frame)>;

struct sSprite {
    const char* name;
    int frames;
    int cell;
    tShape shape;
};

// Eases from 0 at edge0 to 1 at edge1 with a flat slope at both ends. The edges must differ, since
// their difference is the divisor.
float smooth(float edge0, float edge1, float v)
{
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Deterministic pseudo-random numbers for shape variations.
float hashUnit(int a, int b)
{
    // Unsigned products wrap by definition, so the numbers are the same on every platform.
    uint32_t h = uint32_t(a) * 0x9E3779B1u ^ uint32_t(b) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // The low 16 bits divided by 65535 can give both 0 and 1 exactly.
    return float(h & 0xFFFF) / 65535.0f;
}

sColour white(float alpha)
{
    return {1, 1, 1, std::clamp(alpha, 0.0f, 1.0f)};
}

// Filled inside `inside` (a signed distance, negative inside) with an ink rim
// of `rim` units.
sColour inked(float distance, float rim)
{
    // With a rim of 0.14, a distance of -0.1 is ink and one of -0.2 is white.
    if (distance > 0)
        return {};
    if (distance > -rim)
        return {kInk[0], kInk[1], kInk[2], 1};
    return white(1);
}

sColour softDot(float x, float y, int)
{
    const float r = std::sqrt(x * x + y * y);
    const float a = std::max(0.0f, 1.0f - r);
    // Squaring softens the falloff: halfway out the alpha is 0.25, and from radius 1 on it is 0.
    return white(a * a);
}

sColour glow(float x, float y, int)
{
    const float r = std::sqrt(x * x + y * y);
    // The exponential is still about 0.018 at radius 1, so the second factor brings it down to
    // exactly 0 there and no faint edge shows at the cell border.
    return white(std::exp(-4.0f * r * r) * (1.0f - smooth(0.85f, 1.0f, r)));
}

sColour spark(float x, float y, int)
{
    // A streak along x: long and thin, brightest at its head.
    const float along = std::clamp(1.0f - std::abs(x), 0.0f, 1.0f);
    // The half-width grows from 0.12 at x = -1 to 0.22 at x = 1.
    const float across = std::max(0.0f, 1.0f - std::abs(y) / (0.12f + 0.1f * (x + 1) * 0.5f));
    // The last factor favours the +x side: on the axis, x = 0.5 gives 0.4375 and x = -0.5 gives
    // 0.3125.
    return white(along * across * (0.5f + 0.5f * (x + 1) * 0.5f));
}

sColour smoke(float x, float y, int frame)
{
    // Five overlapping soft circles, placed differently in each frame.
    float a = 0;
    for (int i = 0; i < 5; ++i) {
        // Each circle uses three hash inputs of its own. Centres stay within 0.4 of the middle on
        // each axis and radii within 0.55, so a circle reaches at most 0.95 and is not cut off by
        // the cell.
        const float cx = (hashUnit(frame, i * 3) - 0.5f) * 0.8f;
        const float cy = (hashUnit(frame, i * 3 + 1) - 0.5f) * 0.8f;
        const float r = 0.35f + 0.2f * hashUnit(frame, i * 3 + 2);
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
        // Taking the maximum keeps overlaps from adding up to a brighter patch.
        a = std::max(a, 1.0f - smooth(0.6f, 1.0f, d));
    }
    return white(a * 0.85f);
}

sColour flame(float x, float y, int frame)
{
    // A teardrop pointing up (-y), its tip swaying with the frame.
    const float sway = std::sin(float(frame) * kPi / 2) * 0.15f;
    const float t = (y + 1) * 0.5f; // 0 at the top, 1 at the bottom
    const float width = 0.7f * std::pow(std::max(t, 0.0f), 0.6f) * (1.0f - smooth(0.75f, 1.0f, t));
    // The shift fades to 0 towards the bottom, so the base stays in place while the tip moves.
    const float cx = sway * (1 - t);
    const float d = std::abs(x - cx) - width;
    return white((1.0f - smooth(-0.15f, 0.0f, d)) * (t > 0.02f ? 1.0f : 0.0f));
}

float starDistance(float x, float y, int points, float outer, float inner)
{
    // The quarter turn puts angle 0 at -y, so one point of the star faces up.
    const float angle = std::atan2(y, x) + kPi / 2;
    const float r = std::sqrt(x * x + y * y);
    const float sector = 2 * kPi / float(points);
    // atan2 can return a negative angle, for which fmod would be negative too. Adding 100 whole
    // sectors makes it positive without changing the remainder.
    const float f = std::fmod(angle + 100 * sector, sector) / sector; // 0..1 within a point
    // f = 0 and f = 1 lie on a tip at the outer radius, f = 0.5 in a notch at the inner one.
    const float edge = inner + (outer - inner) * std::abs(1 - 2 * f);
    // This is measured along the ray from the centre, not to the nearest edge, and so is the ink
    // rim built on it.
    return r - edge;
}

sColour star(float x, float y, int)
{
    return inked(starDistance(x, y, 5, 0.95f, 0.42f), 0.14f);
}

sColour shard(float x, float y, int frame)
{
    // An irregular convex polygon: the farthest of its edges decides.
    const int sides = 4 + frame % 3;
    float d = -1e9f;
    for (int i = 0; i < sides; ++i) {
        // The shift is at most 0.6 of a step, so the edge directions keep their order and
        // neighbours stay at most 1.6 steps apart. With 4 sides that is 144 degrees, below the 180
        // at which the polygon would open.
        const float a = (float(i) + hashUnit(frame + 7, i) * 0.6f) * 2 * kPi / float(sides);
        const float reach = 0.55f + 0.35f * hashUnit(frame + 11, i);
        d = std::max(d, x * std::cos(a) + y * std::sin(a) - reach);
    }
    return inked(d, 0.16f);
}

sColour ring(float x, float y, int)
{
    const float r = std::sqrt(x * x + y * y);
    const float band = std::abs(r - 0.78f);
    // Opaque within 0.06 of radius 0.78 and clear from 0.16 on, so the ring ends at 0.94, inside
    // the cell.
    return white(1.0f - smooth(0.06f, 0.16f, band));
}

sColour snow(float x, float y, int)
{
    const float r = std::sqrt(x * x + y * y);
    float a = std::max(0.0f, 1.0f - r / 0.55f);
    // Six thin arms.
    const float angle = std::atan2(y, x);
    // The sine is 0 at six angles 60 degrees apart. Close to an arm the product is about three
    // times the distance from it, so the limit of 0.07 leaves about 0.023 on either side.
    const float arm = std::abs(std::sin(angle * 3)) * r;
    if (r < 0.9f && arm < 0.07f)
        a = std::max(a, 1.0f - r / 0.9f);
    return white(a);
}

sColour drop(float x, float y, int)
{
    // A thin streak along y.
    const float across = std::max(0.0f, 1.0f - std::abs(x) / 0.1f);
    const float along = std::clamp(1.0f - std::abs(y), 0.0f, 1.0f);
    return white(across * along * 0.9f);
}

const std::vector<sSprite>& sprites()
{
    // Built once and never changed, so the pointers that makeAtlas keeps into it stay valid.
    static const std::vector<sSprite> list = {
        {"dot", 1, 32, softDot},   {"glow", 1, 64, glow},    {"spark", 1, 32, spark}, {"smoke", 4, 32, smoke},
        {"flame", 4, 32, flame},   {"star", 1, 32, star},    {"shard", 4, 32, shard}, {"ring", 1, 64, ring},
        {"snow", 1, 16, snow},     {"drop", 1, 16, drop},
    };
    return list;
}

uint32_t nameHash(const char* name)
{
    uint32_t h = 0;
    for (const char* p = name; *p; ++p) {
        // Going through signed char gives bytes above 0x7F the same hash whether plain char is
        // signed or not. Names are stored only as this hash, so a lookup has to compute it
        // identically.
        h += uint32_t(int32_t(static_cast<signed char>(*p)));
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void putF32(std::vector<uint8_t>& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putU32(out, bits);
}

} // namespace

std::vector<sSpriteInfo> spriteList()
{
    std::vector<sSpriteInfo> list;
    for (const auto& s : sprites())
        list.push_back({s.name, s.frames, s.cell});
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return list;
}

std::vector<uint8_t> makeAtlas()
{
    struct sPlaced {
        uint32_t hash;
        uint32_t first;
        uint32_t count;
    };
    struct sRect {
        float l, t, r, b;
    };
    std::vector<uint8_t> pixels(size_t(kAtlasSide) * kAtlasSide * 4, 0);
    std::vector<sPlaced> entries;
    std::vector<sRect> rects;

    // Shelf packing, tallest cells first so shelves stay full.
    std::vector<const sSprite*> order;
    for (const auto& s : sprites())
        order.push_back(&s);
    // A stable sort keeps cells of equal size in table order, so the layout does not depend on how
    // the library sorts.
    std::stable_sort(order.begin(), order.end(), [](const sSprite* a, const sSprite* b) { return a->cell > b->cell; });
    int x = 0, y = 0, shelf = 0;
    constexpr int kSamples = 4;
    for (const sSprite* s : order) {
        // first is the index of the sprite's first rectangle; its frames follow one after another.
        // The rectangles are never reordered, so it stays right when the entries are sorted.
        sPlaced entry{nameHash(s->name), uint32_t(rects.size()), uint32_t(s->frames)};
        for (int f = 0; f < s->frames; ++f) {
            // A cell may end exactly at the edge: x = 224 with a cell of 32 still fits, and the
            // next one starts a new shelf.
            if (x + s->cell > kAtlasSide) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            shelf = std::max(shelf, s->cell);
            for (int py = 0; py < s->cell; ++py) {
                for (int px = 0; px < s->cell; ++px) {
                    float sum[4] = {0, 0, 0, 0};
                    for (int sy = 0; sy < kSamples; ++sy) {
                        for (int sx = 0; sx < kSamples; ++sx) {
                            // Sixteen samples per pixel at the centres of a 4 x 4 grid. In a cell
                            // of 32 the first sample lies at (0.125 / 32) * 2 - 1, about -0.992.
                            const float u = ((px + (sx + 0.5f) / kSamples) / s->cell) * 2 - 1;
                            const float v = ((py + (sy + 0.5f) / kSamples) / s->cell) * 2 - 1;
                            const sColour c = s->shape(u, v, f);
                            // Colours are weighted by alpha so that clear samples do not tint the
                            // edge: 8 ink and 8 clear samples give pure ink with alpha 128.
                            sum[0] += c.r * c.a;
                            sum[1] += c.g * c.a;
                            sum[2] += c.b * c.a;
                            sum[3] += c.a;
                        }
                    }
                    uint8_t* p = &pixels[(size_t(y + py) * kAtlasSide + size_t(x + px)) * 4];
                    const float alpha = sum[3] / (kSamples * kSamples);
                    // A pixel without coverage becomes transparent white, so filtering across a
                    // shape's edge does not pull in black.
                    for (int c = 0; c < 3; ++c)
                        p[c] = uint8_t(std::lround(sum[3] > 0 ? sum[c] / sum[3] * 255.0f : 255.0f));
                    p[3] = uint8_t(std::lround(alpha * 255.0f));
                }
            }
            // Half a texel inside, so linear filtering never reads a neighbour.
            const float side = float(kAtlasSide);
            rects.push_back({(x + 0.5f) / side, (y + 0.5f) / side, (x + s->cell - 0.5f) / side,
                             (y + s->cell - 0.5f) / side});
            x += s->cell;
        }
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const sPlaced& a, const sPlaced& b) { return a.hash < b.hash; });

    // Layout: the entry count and 12 bytes per entry, the rectangle count and 16 bytes per
    // rectangle, then width, height and the RGBA rows from the top.
    std::vector<uint8_t> out;
    putU32(out, uint32_t(entries.size()));
    for (const auto& e : entries) {
        putU32(out, e.hash);
        putU32(out, e.first);
        putU32(out, e.count);
    }
    putU32(out, uint32_t(rects.size()));
    for (const auto& r : rects) {
        putF32(out, r.l);
        putF32(out, r.t);
        putF32(out, r.r);
        putF32(out, r.b);
    }
    putU32(out, kAtlasSide);
    putU32(out, kAtlasSide);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace particlesprites
