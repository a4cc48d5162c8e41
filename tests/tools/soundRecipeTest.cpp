// The sound tool's recipe format: what it accepts, how it unrolls patterns
// and sequences, and that every error names the file and the line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "oggWriter.h"
#include "soundRecipe.h"
#include "soundSynth.h"

using namespace qmtools;

namespace {

TEST(SoundRecipe, ErrorsNameTheFileAndLine)
{
    struct Case {
        const char* text;
        // Only the start of the message is compared, so the wording after this prefix may change
        // without touching the table.
        const char* error;
    };
    const Case cases[] = {
        {"length 1\nbogus 3\n", "r.txt:2: unknown command 'bogus'"},
        {"length 1\ntone at=0 len=0.1 wave=buzz\n", "r.txt:2: wave: 'buzz' is none of"},
        {"length 1\n\n# fine\ntone at=0 len=x\n", "r.txt:4: len: 'x' is not a time"},
        {"length 1\ntone at=1b len=0.1\n", "r.txt:2: at: a time in beats needs a tempo"},
        {"tempo 120\nlength 4b\nhits step=0.5b pattern=x.y\n", "r.txt:3: pattern: 'y' is none of"},
        {"length 1\nnotes step=0.1 seq=\"C4 H4\"\n", "r.txt:2: seq: 'H4' is not a note"},
        {"length 1\nnotes step=0.1 seq=\"= C4\"\n", "r.txt:2: seq: '=' holds nothing"},
        {"length 1\ntone freq=30000\n", "r.txt:2: freq: 30000 is outside"},
        {"length 1\ntone amp\n", "r.txt:2: 'amp' is not key=value"},
        {"length 1\ntone at=0 len=0.1 pattern=x\n", "r.txt:2: unknown key 'pattern' for tone"},
        {"length 1\nnotes seq=\"C4\n", "r.txt:2: unclosed quote"},
        {"length 0.5\ntone at=0.7 len=0.1\n", "r.txt:2: starts after the end"},
        {"tone at=0 len=0.1\n", "r.txt:1: no length line"},
        {"length 1\n", "r.txt:1: nothing sounds"},
        {"rate 100\n", "r.txt:1: rate: 100 is outside"},
    };
    for (const Case& c : cases) {
        sSoundRecipe recipe;
        // None of the texts sets this rate, so finding it afterwards shows that the parser did not
        // write into the output before failing.
        recipe.rate = 1234;
        std::string error;
        EXPECT_FALSE(parseSoundRecipe(c.text, "r.txt", recipe, error)) << c.text;
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
        EXPECT_EQ(recipe.rate, 1234u) << "a failed parse leaves the output alone";
    }
}

TEST(SoundRecipe, PatternsAndSequencesUnrollInBeats)
{
    sSoundRecipe r;
    std::string error;
    // At 120 beats a minute a beat is 0.5 s, so 4b gives 2 s. The hits begin at 0.5 s and step by
    // 0.25 s: x at 0.5, a gap at 0.75, X at 1.0.
    ASSERT_TRUE(parseSoundRecipe("tempo 120   # two beats a second\n"
                                 "length 4b\nloop\n"
                                 "hits at=1b step=0.5b pattern=x.X wave=noise len=0.1 amp=0.4\n"
                                 "notes step=1b seq=\"C4 = - A4+F#3\" wave=saw\n",
                                 "r.txt", r, error))
        << error;
    EXPECT_DOUBLE_EQ(r.length, 2.0);
    EXPECT_TRUE(r.loop);
    // Two hits, the held C4 and the two notes of the chord make five; '.', '=' and '-' add no
    // event of their own.
    ASSERT_EQ(r.events.size(), 5u);
    EXPECT_DOUBLE_EQ(r.events[0].start, 0.5);
    EXPECT_DOUBLE_EQ(r.events[1].start, 1.0);
    EXPECT_DOUBLE_EQ(r.events[1].amp, 0.6); // accent
    // Events follow the order of the recipe's lines, not of time: C4 falls on the first step yet
    // comes after both hits.
    EXPECT_EQ(r.events[2].wave, eWave::Saw);
    EXPECT_NEAR(r.events[2].freq, 261.626, 0.01);
    EXPECT_DOUBLE_EQ(r.events[2].length, 0.45 + 0.5); // held one step more
    // The hold and the rest each use up a step, so the chord falls on the fourth: 3 * 0.5 s.
    EXPECT_DOUBLE_EQ(r.events[3].start, 1.5);
    EXPECT_NEAR(r.events[3].freq, 440.0, 1e-9);
    EXPECT_NEAR(r.events[4].freq, 184.997, 0.01); // F#3, '#' inside a word is no comment
}

TEST(SoundRecipe, NoteNames)
{
    double hz = 0;
    EXPECT_TRUE(noteFrequency("A4", hz));
    EXPECT_DOUBLE_EQ(hz, 440.0);
    EXPECT_TRUE(noteFrequency("Bb3", hz));
    // Bb3 lies 11 semitones below A4: 440 * 2^(-11/12) is about 233.082.
    EXPECT_NEAR(hz, 233.082, 0.001);
    // In turn: nothing at all, no octave, a letter past G, a sharp without octave, two octave
    // digits and a lower case letter.
    for (const char* bad : {"", "A", "H4", "A#", "A44", "a4"})
        EXPECT_FALSE(noteFrequency(bad, hz)) << bad;
}

TEST(SoundSynth, SameRecipeSameSamplesAtTheAskedLoudness)
{
    sSoundRecipe r;
    std::string error;
    ASSERT_TRUE(parseSoundRecipe("length 0.2\nlevel -20\nnoise len=0.2 cutoff=3000>500\ntone len=0.1 freq=200>100\n",
                                 "r.txt", r, error));
    // The recipe contains noise, so two equal runs need a noise source that starts from the same
    // state on each call.
    const std::vector<float> a = synthesize(r);
    const std::vector<float> b = synthesize(r);
    EXPECT_EQ(a, b);
    // The recipe has no rate line, so this also pins the default rate: 0.2 s at 22050 is 4410
    // samples.
    ASSERT_EQ(a.size(), size_t(0.2 * 22050));
    EXPECT_NEAR(rmsDecibels(a), -20.0, 0.1);
    for (float v : a)
        ASSERT_LE(std::fabs(v), 0.97f + 1e-6f);
}

TEST(SoundSynth, LoopsWrapTheirTailToTheStart)
{
    sSoundRecipe r;
    std::string error;
    // The tone runs from 0.9 to 1.2 s in a loop of 1 s, so its last 0.2 s land on 0 to 0.2 s. The
    // sample at 0.1 s is inside that part, the one at 0.5 s outside both.
    ASSERT_TRUE(parseSoundRecipe("length 1\nloop\ntone at=0.9 len=0.3 wave=square release=0\n", "r.txt", r, error));
    const std::vector<float> s = synthesize(r);
    EXPECT_NE(s[size_t(0.1 * 22050)], 0.0f); // the part past the end sounds at the start
    EXPECT_EQ(s[size_t(0.5 * 22050)], 0.0f);
}

TEST(OggWriter, WritesAVorbisStreamAtomically)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qm-soundmaker-test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "a.ogg").string();
    std::vector<float> samples(4000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * std::sin(float(i) * 0.1f);
    std::string error;
    ASSERT_TRUE(writeOggVorbis(path, samples, 22050, 0.4f, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An Ogg page opens with OggS, and the Vorbis headers carry the codec's name.
    EXPECT_EQ(bytes.rfind("OggS", 0), 0u);
    EXPECT_NE(bytes.find("vorbis"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // An Ogg page also holds a stream serial number, so one drawn at random or from the time would
    // make the two files differ.
    const std::string again = (dir / "b.ogg").string();
    ASSERT_TRUE(writeOggVorbis(again, samples, 22050, 0.4f, error));
    std::ifstream in2(again, std::ios::binary);
    const std::string bytes2((std::istreambuf_iterator<char>(in2)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, bytes2) << "same samples, same bytes";
    // The folder in this path was not created, so the writer must report the failure rather than
    // make the folder itself.
    EXPECT_FALSE(writeOggVorbis((dir / "missing" / "c.ogg").string(), samples, 22050, 0.4f, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

} // namespace
