/*
 * Renders a recipe by adding its events one after another into a single buffer of doubles, then
 * scaling the whole mix once. Each event passes sample by sample through oscillator, optional
 * low-pass filter and envelope. Levels are free to exceed 1 until the final gain.
 */
#include "soundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qmtools {
namespace {

constexpr double kPi = 3.14159265358979323846;

double oscillator(eWave wave, double phase, uint32_t& noise)
{
    const double p = phase - std::floor(phase);
    switch (wave) {
    case eWave::Sine: return std::sin(2 * kPi * p);
    case eWave::Square: return p < 0.5 ? 1.0 : -1.0;
    case eWave::Saw: return 2 * p - 1;
    case eWave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    // Steps the caller's generator, wrapping modulo 2^32. The upper 24 bits are mapped to [-1, 1);
    // phase plays no part.
    case eWave::Noise:
        noise = noise * 1664525u + 1013904223u;
        return double(noise >> 8) / double(1u << 23) - 1.0;
    }
    return 0;
}

// Attack, decay and release multiply, so they may overlap: with length 0.01 and release 0.02, the
// release factor already starts at 0.5.
double envelope(const sSoundEvent& e, double t)
{
    double g = 1;
    if (e.attack > 0 && t < e.attack)
        g = t / e.attack;
    if (e.decay > 0)
        g *= std::exp(-t / e.decay);
    const double tail = e.length - t;
    if (e.release > 0 && tail < e.release)
        g *= std::max(0.0, tail / e.release);
    return g;
}

} // namespace

std::vector<float> synthesize(const sSoundRecipe& recipe)
{
    // At least one sample, so the modulo and the mean below never divide by zero.
    const size_t total = std::max<size_t>(1, size_t(std::llround(recipe.length * recipe.rate)));
    std::vector<double> mix(total, 0.0);
    uint32_t seed = 0x51A3u;
    for (const sSoundEvent& e : recipe.events) {
        uint32_t noise = (seed += 0x9E3779B9u);
        const size_t first = size_t(std::llround(e.start * recipe.rate));
        const size_t count = size_t(std::llround(e.length * recipe.rate));
        double phase = 0, low = 0;
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / recipe.rate;
            const double k = count > 1 ? double(i) / double(count - 1) : 0.0;
            // Slides and sweeps move evenly in pitch, not in hertz.
            const double freq = e.freq * std::pow(e.freqEnd / e.freq, k);
            double v = oscillator(e.wave, phase, noise);
            // Accumulating phase in cycles keeps the wave continuous while the frequency slides.
            phase += freq / recipe.rate;
            if (e.cutoff > 0) {
                const double cutoff = e.cutoff * std::pow(e.cutoffEnd / e.cutoff, k);
                // One-pole smoothing factor between 0 and 1: a 2000 Hz cutoff at rate 22050 gives
                // about 0.43.
                const double a = 1 - std::exp(-2 * kPi * cutoff / recipe.rate);
                low += a * (v - low);
                v = low;
            }
            size_t at = first + i;
            if (at >= total) {
                if (!recipe.loop)
                    break;
                at %= total;
            }
            mix[at] += v * e.amp * envelope(e, t);
        }
    }
    double sum = 0, peak = 0;
    for (double v : mix) {
        sum += v * v;
        peak = std::max(peak, std::fabs(v));
    }
    const double rms = std::sqrt(sum / double(total));
    // Level -20 asks for an RMS of 0.1. If the peak would pass 0.97, the gain is lowered and the
    // result stays quieter than asked.
    double gain = rms > 0 ? std::pow(10.0, recipe.level / 20.0) / rms : 0.0;
    if (peak * gain > 0.97)
        gain = 0.97 / peak;
    std::vector<float> out(total);
    for (size_t i = 0; i < total; ++i)
        out[i] = float(mix[i] * gain);
    return out;
}

double rmsDecibels(const std::vector<float>& samples)
{
    double sum = 0;
    for (float v : samples)
        sum += double(v) * v;
    if (samples.empty() || sum <= 0)
        return -std::numeric_limits<double>::infinity();
    // Ten times the log of the mean square equals twenty times that of the RMS, so no root is
    // needed.
    return 10 * std::log10(sum / double(samples.size()));
}

} // namespace qmtools
