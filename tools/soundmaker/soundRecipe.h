#pragma once

// A sound recipe: a small text file of our own that says how to synthesise
// one effect or one music loop. One command per line, `#` starts a comment:
//
//     rate 22050            samples per second (8000..48000, default 22050)
//     tempo 112             beats per minute; times ending in `b` are beats
//     length 0.3            seconds (or beats: `length 16b`)
//     loop                  a music loop: sound running past the end wraps
//     level -20             loudness, RMS in dB below full scale (default -20)
//     tone  at=0 len=0.1 wave=square freq=440>220 amp=0.6 attack=0.005 ...
//     noise at=0 len=0.2 cutoff=2000>400 decay=0.05 ...
//     hits  at=0 step=0.5b pattern=x.x.X... wave=noise len=0.08 ...
//     notes at=0 step=0.5b seq="C4 E4 G4 - C5 = C3+E3+G3" wave=saw ...
//
// Keys of the sound lines: at, len, wave (sine, square, saw, triangle, noise),
// freq (Hz or a note name such as A4, F#3, Bb2; `a>b` slides), amp (0..4),
// attack, release, decay (seconds), cutoff (Hz, `a>b` sweeps), step, pattern
// (x hit, X accent, . rest), seq (notes, `-` rest, `=` holds the previous
// step, `+` joins a chord). Errors name the file and the line.

#include <string>
#include <vector>

namespace qmtools {

enum class eWave { Sine, Square, Saw, Triangle, Noise };

// One sounding event after patterns and sequences are unrolled.
struct sSoundEvent {
    double start = 0;   // seconds
    double length = 0.1;
    eWave wave = eWave::Sine;
    double freq = 440, freqEnd = 440;
    double amp = 0.5;
    double attack = 0.002, release = 0.02, decay = 0; // decay 0: none
    double cutoff = 0, cutoffEnd = 0;                 // 0: no filter
    unsigned line = 0;
};

struct sSoundRecipe {
    unsigned rate = 22050;
    double length = 0;   // seconds
    double tempo = 0;    // beats per minute, 0 when not given
    double level = -20;  // RMS dBFS
    bool loop = false;
    std::vector<sSoundEvent> events;
};

// Parses `text`; on failure `error` reads "<file>:<line>: <what>".
bool parseSoundRecipe(const std::string& text, const std::string& file, sSoundRecipe& out, std::string& error);

// A note name (C4, F#3, Bb2; A4 = 440 Hz) to its frequency; false when it is none.
bool noteFrequency(const std::string& name, double& hz);

} // namespace qmtools
