/*
 * Turns recipe text into a flat list of timed events, reading it line by line in a single pass.
 * Settings go straight into the recipe, while sound lines are parsed into one template event that
 * is copied for the hits or notes it unrolls to. Times are converted to seconds as they are read,
 * so a tempo must be set before a line that counts in beats. Helpers report bad input by throwing
 * sLineError, which parseSoundRecipe catches and joins to the file name and current line number.
 */
#include "soundRecipe.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace qmtools {
namespace {

// Carries just the message; the throwing helpers don't know the file, and the catch in
// parseSoundRecipe adds the position.
struct sLineError {
    std::string what;
};

// Accepts the text only if from_chars consumes all of it, so "12x" fails. from_chars also reads
// "inf" and "nan", which the isfinite test turns away before they can slip through later range
// comparisons.
bool parseNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Splits a line into words; a double-quoted word may hold spaces.
std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    // `any` records that a word has begun even if it is still empty, so a bare "" yields an empty
    // word instead of vanishing.
    bool quoted = false, any = false;
    for (char c : line) {
        // Quotes are dropped and may open in the middle of a word: seq="C4 E4" comes out as the
        // single word seq=C4 E4, ready to be cut at its '='.
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (quoted)
        throw sLineError{"unclosed quote"};
    if (any)
        words.push_back(word);
    return words;
}

// Reads the values of one line. It keeps a reference to the recipe being built, so time() sees the
// tempo as it stands at that moment and the recipe must outlive the parser.
class cLineParser {
public:
    explicit cLineParser(const sSoundRecipe& recipe) : m_recipe(recipe) {}

    double time(const std::string& key, const std::string& text) const
    {
        std::string number = text;
        bool beats = false;
        if (!number.empty() && number.back() == 'b') {
            number.pop_back();
            beats = true;
        }
        double value = 0;
        if (!parseNumber(number, value) || value < 0)
            throw sLineError{key + ": '" + text + "' is not a time (seconds, or beats ending in b)"};
        if (beats) {
            if (m_recipe.tempo <= 0)
                throw sLineError{key + ": a time in beats needs a tempo line before it"};
            // One beat lasts 60 / tempo seconds: "0.5b" at tempo 120 becomes 0.25. The result is
            // stored in seconds, so a later tempo line leaves times already read unchanged.
            value *= 60.0 / m_recipe.tempo;
        }
        return value;
    }

    // Both limits are inclusive. The error quotes the text as typed, next to the allowed range.
    static double number(const std::string& key, const std::string& text, double low, double high)
    {
        double value = 0;
        if (!parseNumber(text, value))
            throw sLineError{key + ": '" + text + "' is not a number"};
        if (value < low || value > high) {
            std::ostringstream s;
            s << key << ": " << text << " is outside " << low << ".." << high;
            throw sLineError{s.str()};
        }
        return value;
    }

    // Tries a note name first and falls back to hertz. The two can't be confused, since a note
    // starts with a capital A to G and a number doesn't. The lower limit of 1 keeps the frequency
    // above zero, which the synthesiser's ratio freqEnd / freq relies on.
    static double frequency(const std::string& key, const std::string& text)
    {
        double hz = 0;
        if (noteFrequency(text, hz))
            return hz;
        return number(key, text, 1, 20000);
    }

    // "a" or "a>b".
    template <class F>
    static void range(const std::string& text, double& a, double& b, F read)
    {
        const size_t arrow = text.find('>');
        // Without an arrow, substr(0, npos) is the whole text and the end equals the start, so
        // "440" gives a constant 440 while "440>220" gives 440 and 220. The end is set in both
        // cases so that it doesn't keep the field's default.
        a = read(text.substr(0, arrow));
        b = arrow == std::string::npos ? a : read(text.substr(arrow + 1));
    }

private:
    const sSoundRecipe& m_recipe;
};

eWave parseWave(const std::string& text)
{
    static const std::map<std::string, eWave> kWaves = {{"sine", eWave::Sine},
        {"square", eWave::Square}, {"saw", eWave::Saw}, {"triangle", eWave::Triangle}, {"noise", eWave::Noise}};
    const auto it = kWaves.find(text);
    if (it == kWaves.end())
        throw sLineError{"wave: '" + text + "' is none of sine, square, saw, triangle, noise"};
    return it->second;
}

// Reads the keys into a template event, then appends one event for tone and noise, one per struck
// step for hits, and one per note for notes. Events may already have been appended when an error
// is thrown; the caller then discards the whole recipe.
void parseSoundLine(const std::string& command, const std::vector<std::string>& words, unsigned line,
                    sSoundRecipe& recipe)
{
    const cLineParser p(recipe);
    sSoundEvent event;
    event.line = line;
    // Just the starting wave: a wave= key on the same line still overrides it, even for the noise
    // command.
    event.wave = command == "noise" ? eWave::Noise : eWave::Sine;
    double step = 0;
    bool hasStep = false, hasLength = false;
    std::string pattern, seq;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        const size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0)
            throw sLineError{"'" + word + "' is not key=value"};
        const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        if (key == "at")
            event.start = p.time(key, value);
        else if (key == "len")
            event.length = p.time(key, value), hasLength = true;
        else if (key == "step")
            step = p.time(key, value), hasStep = true;
        else if (key == "wave")
            event.wave = parseWave(value);
        else if (key == "freq")
            cLineParser::range(value, event.freq, event.freqEnd,
                               [&](const std::string& t) { return cLineParser::frequency(key, t); });
        else if (key == "amp")
            event.amp = cLineParser::number(key, value, 0, 4);
        else if (key == "attack")
            event.attack = p.time(key, value);
        else if (key == "release")
            event.release = p.time(key, value);
        else if (key == "decay")
            event.decay = p.time(key, value);
        else if (key == "cutoff")
            cLineParser::range(value, event.cutoff, event.cutoffEnd,
                               [&](const std::string& t) { return cLineParser::number(key, t, 20, 20000); });
        else if (key == "pattern" && command == "hits")
            pattern = value;
        else if (key == "seq" && command == "notes")
            seq = value;
        else
            throw sLineError{"unknown key '" + key + "' for " + command};
    }
    // Checked for every command, with the default length of 0.1 passing when len= is not given.
    if (event.length <= 0)
        throw sLineError{"len must be above 0"};

    if (command == "tone" || command == "noise") {
        recipe.events.push_back(event);
        return;
    }
    if (!hasStep || step <= 0)
        throw sLineError{command + " needs step= above 0"};
    if (command == "hits") {
        if (pattern.empty())
            throw sLineError{"hits needs pattern="};
        for (size_t k = 0; k < pattern.size(); ++k) {
            const char c = pattern[k];
            if (c == '.')
                continue;
            if (c != 'x' && c != 'X')
                throw sLineError{std::string("pattern: '") + c + "' is none of x, X, ."};
            sSoundEvent hit = event;
            // Rests still advance k, so hits stay on the step grid: "x.X" with at=0 and step=0.25
            // starts hits at 0 and 0.5. The start is computed from k and not summed up, so
            // rounding errors don't build up over a long pattern.
            hit.start = event.start + double(k) * step;
            // The accent is applied after the range check on amp, so an accented hit can reach 6.
            if (c == 'X')
                hit.amp *= 1.5;
            recipe.events.push_back(hit);
        }
        return;
    }
    // notes
    const std::vector<std::string> tokens = splitWords(seq);
    if (tokens.empty())
        throw sLineError{"notes needs seq="};
    // Unless len= is given, a note fills 90% of its step, leaving a short gap before the next one.
    const double fill = hasLength ? event.length : step * 0.9;
    // Indices are kept because push_back may reallocate the vector and leave pointers to its
    // elements dangling.
    std::vector<size_t> sounding; // indices of the events of the previous step, for ties
    for (size_t k = 0; k < tokens.size(); ++k) {
        const std::string& token = tokens[k];
        if (token == "-") {
            // A rest ends the previous notes, so a '=' straight after '-' is an error.
            sounding.clear();
            continue;
        }
        if (token == "=") {
            if (sounding.empty())
                throw sLineError{"seq: '=' holds nothing"};
            // Lengthens each note of the held chord by a whole step. With step=0.5 and no len=,
            // "C5 =" gives 0.45 + 0.5 = 0.95 seconds. Repeated '=' tokens keep adding, as
            // `sounding` is left in place.
            for (size_t i : sounding)
                recipe.events[i].length += step;
            continue;
        }
        sounding.clear();
        std::stringstream chord(token);
        std::string name;
        while (std::getline(chord, name, '+')) {
            // Chord members share the start and length and differ in pitch. Both ends of the
            // frequency are overwritten, so a freq= key has no effect on notes.
            sSoundEvent note = event;
            if (!noteFrequency(name, note.freq))
                throw sLineError{"seq: '" + name + "' is not a note (like C4, F#3, Bb2)"};
            note.freqEnd = note.freq;
            note.start = event.start + double(k) * step;
            note.length = fill;
            sounding.push_back(recipe.events.size());
            recipe.events.push_back(note);
        }
    }
}

} // namespace

// Takes a capital letter, an optional '#' or 'b', and exactly one octave digit; `hz` is left
// untouched on failure.
bool noteFrequency(const std::string& name, double& hz)
{
    static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        return false;
    int semitone = kSemitones[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b')
        --semitone, ++i;
    // The size is tested first, so a name like "C#", which ends after the accidental, fails before
    // name[i] is used as a digit.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i])))
        return false;
    const int octave = name[i] - '0';
    // Numbers semitones so that A4 is (4 + 1) * 12 + 9 = 69, the reference for 440 Hz; each 12
    // steps double the frequency. An accidental may cross the octave: Cb4 gives 60 - 1 = 59, the
    // same pitch as B3.
    const int midi = (octave + 1) * 12 + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

bool parseSoundRecipe(const std::string& text, const std::string& file, sSoundRecipe& out, std::string& error)
{
    // Built in a local and moved to `out` only at the end, so a failed parse leaves the caller's
    // recipe as it was.
    sSoundRecipe recipe;
    std::istringstream lines(text);
    std::string line;
    unsigned number = 0;
    bool hasLength = false;
    try {
        while (std::getline(lines, line)) {
            ++number;
            // A comment starts at a '#' that begins a word, so F#3 stays a note.
            for (size_t hash = line.find('#'); hash != std::string::npos; hash = line.find('#', hash + 1))
                if (hash == 0 || std::isspace(static_cast<unsigned char>(line[hash - 1]))) {
                    line.erase(hash);
                    break;
                }
            const std::vector<std::string> words = splitWords(line);
            if (words.empty())
                continue;
            const std::string& command = words[0];
            const cLineParser p(recipe);
            auto single = [&]() -> const std::string& {
                if (words.size() != 2)
                    throw sLineError{command + " takes one value"};
                return words[1];
            };
            // The range is checked before the cast, so the conversion to unsigned is always
            // defined; a fraction is cut off.
            if (command == "rate")
                recipe.rate = unsigned(cLineParser::number(command, single(), 8000, 48000));
            else if (command == "tempo")
                recipe.tempo = cLineParser::number(command, single(), 20, 400);
            else if (command == "length") {
                recipe.length = p.time(command, single());
                // The limit applies after beats are converted: "16b" at tempo 120 is 8 seconds. It
                // also bounds the synthesiser's buffer, at 120 * 48000 samples.
                if (recipe.length <= 0 || recipe.length > 120)
                    throw sLineError{"length must be above 0 and at most 120 seconds"};
                hasLength = true;
            } else if (command == "level")
                recipe.level = cLineParser::number(command, single(), -60, 0);
            else if (command == "loop") {
                if (words.size() != 1)
                    throw sLineError{"loop takes no value"};
                recipe.loop = true;
            } else if (command == "tone" || command == "noise" || command == "hits" || command == "notes")
                parseSoundLine(command, words, number, recipe);
            else
                throw sLineError{"unknown command '" + command + "'"};
        }
        // These checks wait until the text is read because lines may come in any order; `number`
        // then still holds the last line read.
        if (!hasLength)
            throw sLineError{"no length line"};
        if (recipe.events.empty())
            throw sLineError{"nothing sounds: no tone, noise, hits or notes line"};
        // Needs the final length and loop setting, which may follow the sound lines. A loop is
        // exempt because synthesize wraps late events round to the beginning.
        for (const sSoundEvent& e : recipe.events)
            if (!recipe.loop && e.start >= recipe.length) {
                // Points the error back at the line that made the event.
                number = e.line;
                throw sLineError{"starts after the end of the sound"};
            }
    } catch (const sLineError& e) {
        error = file + ":" + std::to_string(number) + ": " + e.what;
        return false;
    }
    out = std::move(recipe);
    return true;
}

} // namespace qmtools
