// Reader of the kit's effect files. The files come from the game's data, which
// a player can edit, so every number is checked: a value out of its range or
// not finite refuses the file with the line it was on, and the limits on
// counts keep a hostile file from asking for unbounded memory.
#include "effectDesc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace PyroParticles::kit {

namespace {

// Effect files give angles in degrees and the descriptors keep radians: 180 in the file becomes
// about 3.14159.
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// The words are views into the caller's text, so they are valid only while that text lives. A '#'
// ends the line only where a word would begin: "rate 5 # fast" gives two words, while "a#b" stays
// one. Skipping '\r' lets files with CRLF line ends parse too.
std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size() || line[i] == '#')
            break;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A reader for one pass over one text, since the line number and the open blocks are not reset.
// Nesting is held in two pointers: neither set at the top level, the emitter alone inside an
// emitter, both inside a layer.
class cReader {
public:
    cReader(sEffectDesc& out, std::string& error) : m_out(out), m_error(error) {}

    bool run(std::string_view text)
    {
        // The loop also runs when pos equals the size, so even an empty text counts as one blank
        // line and then fails for want of a header. After the last line pos becomes size + 1,
        // which ends it.
        size_t pos = 0;
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos)
                end = text.size();
            // Counted before the line is parsed, so messages number lines from 1.
            ++m_line;
            if (!line(splitWords(text.substr(pos, end - pos))))
                return false;
            pos = end + 1;
        }
        // These checks need the whole text, so the line they report is the last one read.
        if (m_out.version == 0)
            return fail("not an effect file (no 'quill-particles' line)");
        if (m_layer || m_emitter)
            return fail("'end' missing at the end of the file");
        if (m_out.emitters.empty())
            return fail("no emitter");
        return true;
    }

private:
    // The constant false lets a caller report and leave in one statement; the first failure ends
    // the parse.
    bool fail(const std::string& reason)
    {
        m_error = "line " + std::to_string(m_line) + ": " + reason;
        return false;
    }

    // The whole word must be a number, so "12px" is refused, and `out` is written only on success.
    // from_chars does not depend on the locale but takes no leading '+', which is why one is
    // skipped first.
    bool number(std::string_view word, float low, float high, float& out)
    {
        float value = 0;
        const char* first = word.data();
        const char* last = word.data() + word.size();
        if (!word.empty() && *first == '+')
            ++first;
        auto [ptr, ec] = std::from_chars(first, last, value);
        // from_chars accepts "inf" and "nan". NaN would slip through the range test below, where
        // both comparisons are false, so finiteness is checked first.
        if (ec != std::errc() || ptr != last || !std::isfinite(value))
            return fail("'" + std::string(word) + "' is not a number");
        if (value < low || value > high)
            return fail("'" + std::string(word) + "' is outside " + std::to_string(low) + ".." +
                        std::to_string(high));
        out = value;
        return true;
    }

    // Goes through float, so "5.0" and "1e3" count as whole numbers. The limits passed in this
    // reader stay at or below 1000000, where float still holds every whole number exactly.
    bool integer(std::string_view word, int low, int high, int& out)
    {
        float value = 0;
        if (!number(word, float(low), float(high), value))
            return false;
        if (value != std::floor(value))
            return fail("'" + std::string(word) + "' is not a whole number");
        out = int(value);
        return true;
    }

    // One number sets both ends, and two may come in either order: "speed 80 20" gives 20..80. The
    // limits apply to the number as written; the factor is applied last, so "spin 180" passes a
    // check in degrees and is stored as about 3.14.
    bool range(const std::vector<std::string_view>& w, float low, float high, sRange& out, float factor = 1.0f)
    {
        if (w.size() != 2 && w.size() != 3)
            return fail("'" + std::string(w[0]) + "' takes one or two numbers");
        if (!number(w[1], low, high, out.low))
            return false;
        out.high = out.low;
        if (w.size() == 3 && !number(w[2], low, high, out.high))
            return false;
        if (out.high < out.low)
            std::swap(out.low, out.high);
        out.low *= factor;
        out.high *= factor;
        return true;
    }

    // `n` leaves out the key itself, hence n + 1 words.
    bool count(const std::vector<std::string_view>& w, size_t n)
    {
        if (w.size() != n + 1)
            return fail("'" + std::string(w[0]) + "' takes " + std::to_string(n) + " value(s)");
        return true;
    }

    bool colour(std::string_view word, float argb[4])
    {
        // The prefix is optional and is removed here because from_chars does not take "0x" in base
        // 16. Exactly eight digits must remain.
        if (word.size() == 10 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
            word.remove_prefix(2);
        uint32_t value = 0;
        auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
        if (word.size() != 8 || ec != std::errc() || ptr != word.data() + word.size())
            return fail("'" + std::string(word) + "' is not a colour AARRGGBB");
        // Shifts of 24, 16, 8 and 0 take alpha, red, green and blue in turn: 80FF0000 gives about
        // 0.502, 1, 0, 0.
        for (int i = 0; i < 4; ++i)
            argb[i] = float((value >> (24 - 8 * i)) & 0xFF) / 255.0f;
        return true;
    }

    // Handles one line according to the open block. The order of the tests matters: header first,
    // then 'end', then the innermost block, and top-level keys last.
    bool line(const std::vector<std::string_view>& w)
    {
        if (w.empty())
            return true;
        const std::string_view key = w[0];
        // Version 0 doubles as "header not seen yet", which works because the header accepts only
        // 1 and above. Blank and comment lines have already returned, so they may stand before the
        // header.
        if (m_out.version == 0) {
            if (key != "quill-particles" || w.size() != 2)
                return fail("not an effect file (first line must be 'quill-particles <version>')");
            int version = 0;
            if (!integer(w[1], 1, 1000000, version))
                return false;
            if (version > kFormatVersion)
                return fail("format version " + std::to_string(version) + " is newer than this reader");
            m_out.version = version;
            return true;
        }
        // Tested before the layer keys, which would otherwise refuse 'end' as unknown. It closes
        // the innermost block: the first 'end' closes the layer, the next one the emitter.
        if (key == "end") {
            if (m_layer) {
                finishLayer();
                return true;
            }
            if (m_emitter) {
                if (m_emitter->layers.empty())
                    return fail("emitter '" + m_emitter->name + "' has no layer");
                m_emitter = nullptr;
                return true;
            }
            return fail("'end' without an emitter or layer");
        }
        // Inside a layer every other line is a layer key, so a 'layer' or 'emitter' that comes
        // before the closing 'end' is refused as unknown.
        if (m_layer)
            return layerKey(w);
        if (m_emitter) {
            if (key != "layer")
                return fail("'" + std::string(key) + "' outside a layer");
            if (!count(w, 1))
                return false;
            if (m_emitter->layers.size() >= size_t(kMaxLayers))
                return fail("more than " + std::to_string(kMaxLayers) + " layers");
            // Growing the vector may move the earlier layers, but no pointer to them is held by
            // now. The new pointer stays valid because no layer is added until 'end' clears it.
            m_emitter->layers.emplace_back();
            m_layer = &m_emitter->layers.back();
            m_layer->name = std::string(w[1]);
            return true;
        }
        if (key == "atlas") {
            if (!count(w, 1))
                return false;
            m_out.atlas = std::string(w[1]);
            return true;
        }
        if (key == "emitter") {
            if (!count(w, 1))
                return false;
            if (m_out.emitters.size() >= size_t(kMaxEmitters))
                return fail("more than " + std::to_string(kMaxEmitters) + " emitters");
            // Emitters are looked up by name, so a second one with the same name could never be
            // reached.
            for (const auto& e : m_out.emitters)
                if (e.name == w[1])
                    return fail("emitter '" + std::string(w[1]) + "' given twice");
            m_out.emitters.emplace_back();
            m_emitter = &m_out.emitters.back();
            m_emitter->name = std::string(w[1]);
            return true;
        }
        return fail("unknown key '" + std::string(key) + "'");
    }

    // Makes the layer ready for the simulation, which reads the first colour and scale key without
    // checking for an empty list and expects rising times. The stable sort keeps file order for
    // equal times, so two colour keys at 0.5 make a sudden change from the first to the second.
    void finishLayer()
    {
        auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
        if (m_layer->colours.empty())
            m_layer->colours.push_back(sColourKey{});
        if (m_layer->scales.empty())
            m_layer->scales.push_back(sScaleKey{});
        std::stable_sort(m_layer->colours.begin(), m_layer->colours.end(), byTime);
        std::stable_sort(m_layer->scales.begin(), m_layer->scales.end(), byTime);
        std::stable_sort(m_layer->bursts.begin(), m_layer->bursts.end(), byTime);
        m_layer = nullptr;
    }

    // Values go straight into the open layer. A repeated key replaces the earlier value, except
    // that 'burst', 'colour' and 'scale' add an entry each time.
    bool layerKey(const std::vector<std::string_view>& w)
    {
        sLayerDesc& l = *m_layer;
        const std::string_view key = w[0];
        if (key == "blend") {
            if (!count(w, 1))
                return false;
            if (w[1] == "alpha")
                l.blend = eBlend::Alpha;
            else if (w[1] == "add")
                l.blend = eBlend::Add;
            else
                return fail("blend is 'alpha' or 'add'");
            return true;
        }
        if (key == "sprite") {
            if (w.size() != 2 && w.size() != 3)
                return fail("'sprite' takes an atlas entry and an optional frame rate");
            l.sprite = std::string(w[1]);
            // Cleared so that a repeated 'sprite' line without a rate does not keep the rate of
            // the earlier one.
            l.spriteFps = 0;
            return w.size() == 2 || number(w[2], 0, 240, l.spriteFps);
        }
        if (key == "delay")
            return count(w, 1) && number(w[1], 0, 600, l.delay);
        if (key == "duration") {
            if (!count(w, 1) || !number(w[1], -1, 3600, l.duration))
                return false;
            // The range check lets everything from -1 up through; this refuses values in between,
            // such as -0.5.
            if (l.duration < 0 && l.duration != -1)
                return fail("duration is -1 (without end) or 0 and above");
            return true;
        }
        if (key == "rate")
            return count(w, 1) && number(w[1], 0, kMaxRate, l.rate);
        if (key == "burst") {
            if (!count(w, 2))
                return false;
            if (l.bursts.size() >= size_t(kMaxBursts))
                return fail("more than " + std::to_string(kMaxBursts) + " bursts");
            // Burst times count from the end of the layer's delay: with delay 1, a burst at 0.5
            // comes 1.5 seconds into the play.
            sBurst b;
            if (!number(w[1], 0, 3600, b.time) || !integer(w[2], 0, kMaxParticlesPerLayer, b.count))
                return false;
            l.bursts.push_back(b);
            return true;
        }
        if (key == "max")
            return count(w, 1) && integer(w[1], 1, kMaxParticlesPerLayer, l.maxParticles);
        if (key == "life") {
            // The lower limit keeps life above zero, because rendering divides a particle's age by
            // it.
            if (!range(w, 0.001f, 60, l.life))
                return false;
            return true;
        }
        if (key == "speed")
            return range(w, -10000, 10000, l.speed);
        if (key == "direction") {
            if (!count(w, 2) || !number(w[1], -3600, 3600, l.angle) || !number(w[2], 0, 360, l.spread))
                return false;
            // Converted only after the range checks, which are in degrees.
            l.angle *= kDegrees;
            l.spread *= kDegrees;
            return true;
        }
        if (key == "shape") {
            if (w.size() < 2)
                return fail("'shape' takes a kind");
            if (w[1] == "point" && w.size() == 2) {
                l.shape = eShape::Point;
                return true;
            }
            // The word count is part of the match, so a 'circle' without a radius falls through to
            // the message that lists the valid forms.
            if ((w[1] == "circle" || w[1] == "ring") && w.size() == 3) {
                l.shape = w[1] == "circle" ? eShape::Circle : eShape::Ring;
                return number(w[2], 0, 4096, l.shapeA);
            }
            if (w[1] == "rect" && w.size() == 4) {
                l.shape = eShape::Rect;
                return number(w[2], 0, 4096, l.shapeA) && number(w[3], 0, 4096, l.shapeB);
            }
            return fail("shape is 'point', 'circle <r>', 'ring <r>' or 'rect <w> <h>'");
        }
        if (key == "gravity")
            return count(w, 2) && number(w[1], -100000, 100000, l.gravityX) &&
                   number(w[2], -100000, 100000, l.gravityY);
        if (key == "drag")
            return count(w, 1) && number(w[1], 0, 100, l.drag);
        if (key == "size")
            return range(w, 0, 4096, l.size);
        if (key == "spin")
            return range(w, -36000, 36000, l.spin, kDegrees);
        if (key == "rotation")
            return range(w, -3600, 3600, l.rotation, kDegrees);
        if (key == "align") {
            int v = 0;
            if (!count(w, 1) || !integer(w[1], 0, 1, v))
                return false;
            l.alignToVelocity = v != 0;
            return true;
        }
        if (key == "space") {
            if (!count(w, 1))
                return false;
            if (w[1] != "world" && w[1] != "local")
                return fail("space is 'world' or 'local'");
            l.local = w[1] == "local";
            return true;
        }
        if (key == "colour" || key == "color") {
            if (!count(w, 2))
                return false;
            // The limit is checked before the key is read, so a ninth key is refused whatever it
            // holds.
            if (l.colours.size() >= size_t(kMaxKeys))
                return fail("more than " + std::to_string(kMaxKeys) + " colour keys");
            sColourKey k;
            if (!number(w[1], 0, 1, k.time) || !colour(w[2], k.argb))
                return false;
            l.colours.push_back(k);
            return true;
        }
        if (key == "scale") {
            if (!count(w, 2))
                return false;
            if (l.scales.size() >= size_t(kMaxKeys))
                return fail("more than " + std::to_string(kMaxKeys) + " scale keys");
            sScaleKey k;
            if (!number(w[1], 0, 1, k.time) || !number(w[2], 0, 100, k.scale))
                return false;
            l.scales.push_back(k);
            return true;
        }
        return fail("unknown key '" + std::string(key) + "'");
    }

    sEffectDesc& m_out;
    std::string& m_error;
    // Null outside an emitter; points into m_out.emitters, which does not grow while it is set.
    sEmitterDesc* m_emitter = nullptr;
    // Set only while m_emitter is set too.
    sLayerDesc* m_layer = nullptr;
    int m_line = 0;
};

} // namespace

bool parseEffect(std::string_view text, sEffectDesc& out, std::string& error)
{
    // Clearing drops what the caller had in `out` and also sets the version to 0, which makes the
    // reader expect a header. Names are copied into `out`, so the text may go away after the call.
    out = sEffectDesc{};
    return cReader(out, error).run(text);
}

} // namespace PyroParticles::kit
