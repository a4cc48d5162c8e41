#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The parsed form of an effect file (format in docs/particles.md). Values are
// checked and clamped by the reader, so the simulation trusts them.
namespace PyroParticles::kit {

inline constexpr int kFormatVersion = 1;
inline constexpr int kMaxEmitters = 32;
inline constexpr int kMaxLayers = 8;
inline constexpr int kMaxKeys = 8;
inline constexpr int kMaxBursts = 16;
inline constexpr int kMaxParticlesPerLayer = 20000;
inline constexpr float kMaxRate = 20000.0f;

struct sRange {
    float low = 0.0f;
    float high = 0.0f;
};

struct sColourKey {
    float time = 0.0f; // fraction of the particle's life, 0..1
    float argb[4] = {1, 1, 1, 1}; // a, r, g, b in 0..1
};

struct sScaleKey {
    float time = 0.0f;
    float scale = 1.0f;
};

struct sBurst {
    float time = 0.0f;
    int count = 0;
};

enum class eShape : uint8_t { Point, Circle, Ring, Rect };
enum class eBlend : uint8_t { Alpha, Add };

struct sLayerDesc {
    std::string name;
    eBlend blend = eBlend::Alpha;
    std::string sprite;       // atlas entry; empty draws untextured squares
    float spriteFps = 0.0f;   // 0: one frame per particle chosen at random
    float delay = 0.0f;       // seconds after the play starts
    float duration = -1.0f;   // seconds of continuous emission; -1 without end
    float rate = 0.0f;        // particles per second while emitting
    std::vector<sBurst> bursts;
    int maxParticles = 1000;
    sRange life{1, 1};
    sRange speed{0, 0};
    float angle = 0.0f;       // radians, 0 to the right, clockwise on screen
    float spread = 0.0f;      // radians around the angle
    eShape shape = eShape::Point;
    float shapeA = 0.0f, shapeB = 0.0f; // radius, or width and height
    float gravityX = 0.0f, gravityY = 0.0f;
    float drag = 0.0f;        // velocity lost per second, as a fraction
    sRange size{8, 8};        // pixels at scale 1
    sRange spin{0, 0};        // radians per second
    sRange rotation{0, 0};    // radians at birth
    bool alignToVelocity = false;
    bool local = false;       // particles follow the emitter
    std::vector<sColourKey> colours; // sorted by time, at least one
    std::vector<sScaleKey> scales;   // sorted by time, at least one
};

struct sEmitterDesc {
    std::string name;
    std::vector<sLayerDesc> layers;
};

struct sEffectDesc {
    int version = 0;
    std::string atlas;
    std::vector<sEmitterDesc> emitters;
};

// Parses a whole effect file. False with a reason ("line 12: unknown key
// 'sped'") for anything that is not a valid file; `out` is then unspecified.
bool parseEffect(std::string_view text, sEffectDesc& out, std::string& error);

} // namespace PyroParticles::kit
