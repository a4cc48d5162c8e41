/*
 * Encodes mono samples as Ogg Vorbis and lets the result appear under its final name only once it
 * has been written. writeOggVorbis opens a temporary file, has encode fill it and then renames it.
 * Inside encode the samples pass from analysis blocks to packets to pages, and writePage puts each
 * page into the file. The library wants a fixed order: settings, the three header packets, audio,
 * then an empty write that ends the stream.
 */
#include "oggWriter.h"

#include <cstdio>
#include <memory>

#include <vorbis/vorbisenc.h>

namespace qmtools {
namespace {

// Owns the library's state for one run, so that each early return in encode releases it. The flags
// record how far the setup got, because clearing a part that was never initialised would work on
// garbage.
struct sEncoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool dspReady = false, streamReady = false;
    sEncoder()
    {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~sEncoder()
    {
        // Takes things down in the reverse order of setup: the block belongs to dsp and dsp refers
        // to info, so info goes last.
        if (streamReady)
            ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // A copy would free the same library memory a second time.
    sEncoder(const sEncoder&) = delete;
    sEncoder& operator=(const sEncoder&) = delete;
};

struct sFileCloser {
    // unique_ptr does not call its deleter for a null pointer, so a failed fopen needs no check
    // here.
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool writePage(std::FILE* file, const ogg_page& page)
{
    return std::fwrite(page.header, 1, size_t(page.header_len), file) == size_t(page.header_len) &&
           std::fwrite(page.body, 1, size_t(page.body_len), file) == size_t(page.body_len);
}

bool encode(std::FILE* file, const std::vector<float>& samples, unsigned rate, float quality, std::string& error)
{
    sEncoder e;
    if (vorbis_encode_init_vbr(&e.info, 1, long(rate), quality) != 0) {
        error = "the Vorbis encoder refused the settings";
        return false;
    }
    vorbis_comment_add_tag(&e.comment, "ENCODER", "quillmarch soundmaker");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.dspReady = true;
    // A constant serial number keeps this part of the output the same from run to run.
    ogg_stream_init(&e.stream, 0x51A3);
    e.streamReady = true;

    ogg_packet header, commentPacket, codePacket;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &commentPacket, &codePacket);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &commentPacket);
    ogg_stream_packetin(&e.stream, &codePacket);
    ogg_page page;
    // flush forces out pages that are not yet full, so the headers are complete and the audio
    // starts on a page of its own, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&e.stream, &page))
        if (!writePage(file, page))
            return false;

    const size_t kChunk = 4096;
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // 10000 samples go in as 4096, 4096, 1808 and then 0.
        const size_t n = std::min(kChunk, samples.size() - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&e.dsp, int(n));
            std::copy(samples.begin() + long(done), samples.begin() + long(done + n), buffer[0]);
            done += n;
        }
        vorbis_analysis_wrote(&e.dsp, int(n)); // 0 marks the end of the stream
        // One write may yield no block or several, so each stage is drained before more samples go
        // in.
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page)) {
                    if (!writePage(file, page))
                        return false;
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        // Leaves the loop after the empty write even if no last page has come out; the flush below
        // writes what is still held back.
        if (n == 0)
            ended = true;
    }
    while (ogg_stream_flush(&e.stream, &page))
        if (!writePage(file, page))
            return false;
    return true;
}

} // namespace

bool writeOggVorbis(const std::string& path, const std::vector<float>& samples, unsigned rate, float quality,
                    std::string& error)
{
    // Placed beside the target so the rename stays within one directory, and an existing file
    // keeps its contents while encoding runs.
    const std::string temporary = path + ".tmp";
    {
        std::unique_ptr<std::FILE, sFileCloser> file(std::fopen(temporary.c_str(), "wb"));
        if (!file) {
            error = "cannot create " + temporary;
            return false;
        }
        if (!encode(file.get(), samples, rate, quality, error)) {
            // encode sets a message only when the settings are refused, so an empty one means that
            // a page could not be written.
            if (error.empty())
                error = "cannot write " + temporary;
            // Closed before removal, since Windows does not delete a file opened this way.
            file.reset();
            std::remove(temporary.c_str());
            return false;
        }
        // Pushes out what stdio still buffers, so a full disk shows up before the rename.
        if (std::fflush(file.get()) != 0) {
            error = "cannot write " + temporary;
            file.reset();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot rename " + temporary + " to " + path;
        return false;
    }
    return true;
}

} // namespace qmtools
