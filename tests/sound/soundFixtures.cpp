/*
 * Builds WAV and Ogg Vorbis files in memory and handles temporary folders and whole files on disk.
 * A WAV is put together field by field, so the spec can add chunks, resize the fmt chunk or state
 * a false data size. An Ogg goes through the real encoder: tone, analysis, packets, pages, bytes.
 * Encoder or folder failures abort the program, since no test could go on from there.
 */
#include "soundFixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace soundtest {

namespace {

// Low byte first, as RIFF wants it, whatever the byte order of the machine.
void put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Copies exactly four characters without a terminator, so the tag must have at least four.
void putTag(Bytes& b, const char* tag)
{
    b.insert(b.end(), tag, tag + 4);
}

// The stated length of 4 covers just "INFO", making a complete chunk of 12 bytes that a reader
// could skip.
void putList(Bytes& b)
{
    putTag(b, "LIST");
    put32(b, 4);
    putTag(b, "INFO");
}

// The page points into memory of the stream state that later calls reuse, so its bytes are copied
// at once.
void appendPage(Bytes& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

Bytes makeWave(const WaveSpec& spec)
{
    Bytes b;
    putTag(b, "RIFF");
    put32(b, 0); // not read
    putTag(b, "WAVE");
    if (spec.listFirst)
        putList(b);
    putTag(b, "fmt ");
    put32(b, spec.fmtSize);
    Bytes fmt;
    put16(fmt, 1);
    put16(fmt, spec.channels);
    put32(fmt, spec.rate);
    // Bytes per second: 22050 Hz, 2 channels and 16 bits give 88200.
    put32(fmt, spec.rate * spec.channels * spec.bits / 8);
    put16(fmt, uint16_t(spec.channels * spec.bits / 8));
    put16(fmt, spec.bits);
    // Cuts or pads the 16 bytes to the size stated above: 14 loses the bits field, 1024 adds 1008
    // zeros.
    fmt.resize(spec.fmtSize, 0);
    b.insert(b.end(), fmt.begin(), fmt.end());
    if (spec.listBeforeData)
        putList(b);
    putTag(b, "data");
    put32(b, spec.statedDataSize < 0 ? spec.dataBytes : uint32_t(spec.statedDataSize));
    for (uint32_t i = 0; i < spec.dataBytes; ++i) {
        if (spec.sine && spec.bits == 16 && i % 2 == 0) {
            // The channels of a frame share one value: in stereo, the samples at bytes 4 and 6
            // both belong to frame 1. Each sample fills two bytes, hence the extra step of `i`
            // below.
            const uint32_t frame = i / (2u * spec.channels);
            const auto s = int16_t(20000 * std::sin(2 * M_PI * 440.0 * frame / spec.rate));
            put16(b, uint16_t(s));
            ++i;
        } else {
            // Neighbouring bytes differ and the pattern repeats only after 256, so a comparison
            // notices data read from a slightly wrong offset.
            b.push_back(uint8_t(i * 7 + 3));
        }
    }
    return b;
}

Bytes makeOgg(const OggSpec& spec)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, spec.channels, spec.rate, 0.3f) != 0)
        std::abort();
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);

    Bytes out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing closes the header pages here, because Vorbis wants audio to begin on a fresh page.
    while (ogg_stream_flush(&os, &page))
        appendPage(out, page);

    long written = 0;
    bool ended = false;
    while (!ended) {
        // 2500 samples go in as 1024, 1024 and 452. After that `n` is 0, and the empty write tells
        // the encoder that the input has ended.
        const long n = std::min<long>(1024, spec.samples - written);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < spec.channels; ++c)
                    buffer[c][i] = 0.5f * float(std::sin(2 * M_PI * 440.0 * double(written + i) / spec.rate));
            vorbis_analysis_wrote(&vd, int(n));
            written += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                // Only the last packet is changed. Its position states the length of the stream,
                // so raising it announces samples that are not there.
                if (packet.e_o_s)
                    packet.granulepos += spec.extraGranule;
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    appendPage(out, page);
                    // The page with the end mark stops the outer loop, and it appears only after
                    // the empty write above.
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
    }
    while (ogg_stream_flush(&os, &page))
        appendPage(out, page);

    // The block and the encoder state refer to `vi`, so it is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

TempDir::TempDir()
{
    // mkdtemp writes the chosen name over the six X in place, so the string must be modifiable.
    std::string pattern = (std::filesystem::temp_directory_path() / "qm_sound_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    m_path = pattern;
}

TempDir::~TempDir()
{
    // The overload with an error code does not report failures by throwing, which a destructor
    // must not do.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// Replaces an existing file. The folder must exist, since the stream creates none.
void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A missing file gives empty bytes, the same as an empty file.
Bytes readFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

} // namespace soundtest
