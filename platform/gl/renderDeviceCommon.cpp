/*
 * Computes pixel and vertex sizes, supplies starting values for render and stage states, and
 * estimates how many pixels a draw covers. For the estimate, coveredPixels walks the draw's
 * triangles, projects their corners to back buffer pixels and sums the areas that clippedArea
 * leaves after cutting them to the buffer. multiplyMatrices uses the same element order that
 * coveredPixels expects of toClip. Nothing here keeps state between calls.
 */
#include "platform/renderDevice.h"

namespace platform {

unsigned bytesPerPixel(PixelFormat format)
{
    return format == PixelFormat::A8R8G8B8 ? 4 : 2;
}

// PositionRHW wins if both position bits are set, and a layout with neither gives 0 whatever else
// it holds. Position, Normal and Tex1 together give 12 + 12 + 8 = 32 bytes.
unsigned vertexSize(uint32_t layout)
{
    unsigned size = 0;
    if (layout & vertex::PositionRHW)
        size += 16;
    else if (layout & vertex::Position)
        size += 12;
    else
        return 0;
    if (layout & vertex::Blend3Indexed)
        size += 16;
    if (layout & vertex::Normal)
        size += 12;
    if (layout & vertex::Color)
        size += 4;
    if (layout & vertex::Tex1)
        size += 8;
    return size;
}

uint32_t defaultRenderState(RenderState state)
{
    switch (state) {
    case RenderState::SrcBlend: return uint32_t(BlendFactor::One);
    case RenderState::DestBlend: return uint32_t(BlendFactor::Zero);
    case RenderState::AlphaFunc: return uint32_t(CompareFunc::Always);
    case RenderState::Cull: return uint32_t(CullMode::CounterClockwise);
    case RenderState::DepthTest: return 1;
    case RenderState::DepthWrite: return 1;
    case RenderState::DepthFunc: return uint32_t(CompareFunc::LessEqual);
    case RenderState::ColorWriteMask: return 0xF;
    case RenderState::StencilFunc: return uint32_t(CompareFunc::Always);
    case RenderState::StencilMask: return 0xFFFFFFFFu;
    case RenderState::StencilWriteMask: return 0xFFFFFFFFu;
    case RenderState::Lighting: return 1;
    case RenderState::ConstantColor: return 0xFFFFFFFFu;
    // A state without a case starts at 0, so a new one that starts otherwise needs its own line.
    default: return 0;
    }
}

uint32_t defaultStageState(unsigned stage, StageState state)
{
    switch (state) {
    case StageState::ColorOp: return uint32_t(stage == 0 ? Combine::Modulate : Combine::Disable);
    case StageState::AlphaOp: return uint32_t(stage == 0 ? Combine::SelectTexture : Combine::Disable);
    case StageState::AddressU:
    case StageState::AddressV: return uint32_t(Address::Wrap);
    // Everything not named above is answered as a filter; a stage state of another kind needs its
    // own case.
    default: return uint32_t(Filter::Point);
    }
}

} // namespace platform

#include "drawCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

struct sPoint {
    double x, y;
};

// Sutherland-Hodgman against one edge of the back buffer; `inside` and
// `cross` describe the edge.
template <class tInside, class tCross>
int clipEdge(const sPoint* in, int n, sPoint* out, tInside inside, tCross cross)
{
    // `out` must be a different array from `in` and hold n + 1 points, the most a convex polygon
    // can have after one cut. With n = 0 the result is 0.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const sPoint& a = in[i];
        const sPoint& b = in[(i + 1) % n];
        const bool ia = inside(a), ib = inside(b);
        if (ia)
            out[m++] = a;
        // One end is inside and the other is not, so they differ in the tested coordinate and
        // `cross` does not divide by zero.
        if (ia != ib)
            out[m++] = cross(a, b);
    }
    return m;
}

double clippedArea(sPoint a, sPoint b, sPoint c, double width, double height)
{
    // Wholly inside: the plain area.
    auto in = [&](const sPoint& p) { return p.x >= 0 && p.y >= 0 && p.x <= width && p.y <= height; };
    if (in(a) && in(b) && in(c))
        return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    // A triangle wholly beyond one edge, or only touching it, covers nothing and skips the
    // clipping.
    if (std::max({a.x, b.x, c.x}) <= 0 || std::max({a.y, b.y, c.y}) <= 0 || std::min({a.x, b.x, c.x}) >= width ||
        std::min({a.y, b.y, c.y}) >= height)
        return 0;
    // Three corners plus at most one per edge make seven, which fits. The passes swap p and q, and
    // the fourth leaves its result in p, where the sum below reads it.
    sPoint p[9] = {a, b, c}, q[9];
    int n = 3;
    auto atX = [](double x) {
        return [x](const sPoint& u, const sPoint& v) {
            const double t = (x - u.x) / (v.x - u.x);
            return sPoint{x, u.y + t * (v.y - u.y)};
        };
    };
    auto atY = [](double y) {
        return [y](const sPoint& u, const sPoint& v) {
            const double t = (y - u.y) / (v.y - u.y);
            return sPoint{u.x + t * (v.x - u.x), y};
        };
    };
    // For (-10,0), (10,0), (10,20) this cut gives (0,0), (10,0), (10,20), (0,10), whose area is
    // 150.
    n = clipEdge(p, n, q, [](const sPoint& u) { return u.x >= 0; }, atX(0));
    n = clipEdge(q, n, p, [width](const sPoint& u) { return u.x <= width; }, atX(width));
    n = clipEdge(p, n, q, [](const sPoint& u) { return u.y >= 0; }, atY(0));
    n = clipEdge(q, n, p, [height](const sPoint& u) { return u.y <= height; }, atY(height));
    // Shoelace sum: twice the signed area, whose sign depends only on the winding and is dropped
    // at the end.
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const sPoint& u = p[i];
        const sPoint& v = p[(i + 1) % n];
        twice += u.x * v.y - v.x * u.y;
    }
    return std::abs(twice) * 0.5;
}

} // namespace

void multiplyMatrices(float* out, const float* a, const float* b)
{
    // The product is built in a local array so that `out` may be the same matrix as `a` or `b`.
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = s;
        }
    std::memcpy(out, r, sizeof r);
}

// Sums the on-screen area triangle by triangle. Overlapping triangles count again, and neither
// depth nor facing is considered, so the result can exceed width * height.
double coveredPixels(const sDrawGeometry& d, const float* toClip, int width, int height)
{
    if (!d.base || width <= 0 || height <= 0)
        return 0;
    const double w = width, h = height;
    auto corner = [&](unsigned v) {
        float p[3];
        // The position is taken from the first 12 bytes of the vertex; copying avoids any demand
        // on the alignment of the data.
        std::memcpy(p, d.base + size_t(v) * d.stride, sizeof p);
        if (!toClip)
            return sPoint{p[0], p[1]};
        // Row vector times matrix, with the translation in elements 12 to 15. Without a matrix the
        // position already counts as pixels.
        const float* m = toClip;
        const double x = p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12];
        const double y = p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13];
        double cw = p[0] * m[3] + p[1] * m[7] + p[2] * m[11] + m[15];
        // Corners at or behind the eye get a tiny positive w, which keeps the division defined.
        if (cw <= 1e-6)
            cw = 1e-6;
        // Clip range -1 to 1 becomes pixels with y pointing down: at width 640, x / cw = 0 lands
        // on 320, and y / cw = 1 lands on row 0.
        return sPoint{(x / cw + 1.0) * 0.5 * w, (1.0 - y / cw) * 0.5 * h};
    };
    // Indexed draws take `count` indices and do not add `first`; the others take `used` vertices
    // starting at `first`.
    const unsigned n = d.indices ? d.count : d.used;
    auto vertexAt = [&](unsigned i) { return d.indices ? unsigned(d.indices[i]) : d.first + i; };
    double area = 0;
    if (d.type == Primitive::TriangleList) {
        // Writing the bound as i + 2 < n drops an incomplete last triangle and cannot wrap when n
        // is 0.
        for (unsigned i = 0; i + 2 < n; i += 3)
            area += clippedArea(corner(vertexAt(i)), corner(vertexAt(i + 1)), corner(vertexAt(i + 2)), w, h);
    } else if (d.type == Primitive::TriangleStrip) {
        for (unsigned i = 0; i + 2 < n; ++i)
            area += clippedArea(corner(vertexAt(i)), corner(vertexAt(i + 1)), corner(vertexAt(i + 2)), w, h);
    } else {
        // Any type other than list and strip is walked as a fan around its first vertex.
        for (unsigned i = 1; i + 1 < n; ++i)
            area += clippedArea(corner(vertexAt(0)), corner(vertexAt(i)), corner(vertexAt(i + 1)), w, h);
    }
    return area;
}

} // namespace platform
