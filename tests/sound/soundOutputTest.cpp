// OpenAL Soft's wave-file back end writes what the device mixes into a file:
// a sound played through the manager must show up there as non-silent samples.
#include "cSound.h"
#include "cSoundManager.h"
#include "soundFakes.h"
#include "soundFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

using namespace soundtest;
using namespace Engine;

namespace {

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The loudest sample of a RIFF/WAVE file in PCM 16-bit or float 32-bit, on a
// scale of 0 to 1; -1 when the file has no readable samples.
double peakOf(const Bytes& wav)
{
    if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0)
        return -1;
    size_t at = 12;
    unsigned bits = 0;
    bool isFloat = false;
    while (at + 8 <= wav.size()) {
        const uint8_t* chunk = wav.data() + at;
        const size_t size = std::min<size_t>(le32(chunk + 4), wav.size() - at - 8);
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            const unsigned tag = body[0] | (body[1] << 8);
            bits = body[14] | (body[15] << 8);
            // WAVE_FORMAT_EXTENSIBLE names the sample kind in its sub-format.
            isFloat = tag == 3 || (tag == 0xFFFE && size >= 26 && body[24] == 3);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            double peak = 0;
            if (isFloat && bits == 32) {
                for (size_t i = 0; i + 4 <= size; i += 4) {
                    float f;
                    std::memcpy(&f, body + i, 4);
                    peak = std::max(peak, double(std::fabs(f)));
                }
            } else if (bits == 16) {
                for (size_t i = 0; i + 2 <= size; i += 2)
                    peak = std::max(peak, std::abs(int(int16_t(body[i] | (body[i + 1] << 8)))) / 32768.0);
            } else {
                return -1;
            }
            return peak;
        }
        at += 8 + size + (size & 1);
    }
    return -1;
}

// Plays a quarter second of a loud tone at the given "Sound" volume through
// the wave back end and answers the peak of what the device wrote.
double playTone(const TempDir& dir, const char* volume)
{
    const std::string out = dir.file("out.wav");
    {
        std::ofstream conf(dir.file("alsoft.conf"));
        conf << "[general]\ndrivers = wave\n[wave]\nfile = " << out << "\n";
    }
    setenv("ALSOFT_CONF", dir.file("alsoft.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);

    FakeFileManager files;
    FakeSettings settings;
    FakeResourceManager resources;
    settings.values["Sound/Sound"] = volume;
    WaveSpec tone;
    tone.dataBytes = 22050 * 4 / 4;
    tone.sine = true;
    files.files["tone.wav"] = makeWave(tone);
    {
        cSoundManager manager;
        EXPECT_TRUE(manager.isInitialized());
        manager.playSound("tone.wav");
        EXPECT_EQ(manager.getFireAndForgetCount(), 1u);
        for (int i = 0; i < 2000 && manager.getFireAndForgetCount() != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            manager.update();
        }
        EXPECT_EQ(manager.getFireAndForgetCount(), 0u);
    } // closing the device finishes the file
    return peakOf(readFile(out));
}

} // namespace

TEST(SoundOutputTest, PlayedSoundReachesTheOutput)
{
    TempDir dir;
    // Muted first, so the file really reflects what was played.
    const double muted = playTone(dir, "0");
    EXPECT_GE(muted, 0.0);
    EXPECT_LT(muted, 0.01);
    EXPECT_GT(playTone(dir, "1"), 0.1);
}

TEST(SoundOutputTest, PeakReaderSeesSilenceAsSilence)
{
    WaveSpec silent;
    silent.dataBytes = 400;
    Bytes wav = makeWave(silent);
    std::fill(wav.begin() + 44, wav.end(), 0);
    EXPECT_EQ(peakOf(wav), 0.0);
    EXPECT_EQ(peakOf(Bytes{1, 2, 3}), -1.0);
}
