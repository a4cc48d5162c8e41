// Sound decoding. A sound file is read whole into one PCM block: RIFF/WAVE
// when it is one, else Ogg Vorbis. Files come from players' data folders and
// packs, so every size the file states is checked against what the stream
// actually holds before memory is sized from it.
#include "sSoundData.h"

#include "cMemoryFile.h"
#include "iFile.h"
#include "iFileManager.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Engine {

namespace {

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The "fmt " data is read into a fixed buffer; 16 bytes hold every field used.
constexpr uint32_t kFmtBufferSize = 1024;
constexpr uint32_t kFmtMinSize = 16;

// Longest decoded sound accepted (about 25 minutes of 44.1 kHz stereo). A
// larger announced length is a corrupt or hostile file, not game audio.
constexpr uint64_t kMaxOggPcmBytes = 256ull << 20;
// One Vorbis packet yields at most 4096 samples per channel and takes at least
// about a byte, so no stream decodes to more than this per byte per channel
// (with room to spare); it bounds the block a lying header could ask for.
constexpr uint64_t kMaxPcmBytesPerOggByte = 16384;

// Positions are tracked here rather than asked of the stream: streams do not
// agree on what seek returns, and vorbisfile needs tell to be the position.
struct sOggStream {
    iFile* file = nullptr;
    int64_t position = 0;
    int64_t size = 0;
};

size_t oggRead(void* buffer, size_t itemSize, size_t itemCount, void* source)
{
    auto* s = static_cast<sOggStream*>(source);
    if (itemSize == 0 || itemCount == 0)
        return 0;
    const size_t wanted = std::min<size_t>(itemSize * std::min<size_t>(itemCount, SIZE_MAX / itemSize), 0x40000000u);
    const uint32_t n = s->file->read(buffer, uint32_t(wanted));
    s->position += n;
    return n / itemSize;
}

int oggSeek(void* source, ogg_int64_t offset, int whence)
{
    auto* s = static_cast<sOggStream*>(source);
    int64_t target;
    switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = s->position + offset; break;
    case SEEK_END: target = s->size + offset; break;
    default: return -1;
    }
    if (target < 0 || target > s->size)
        return -1;
    if (s->file->seek(int32_t(target), 0) < 0)
        return -1;
    s->position = target;
    return 0;
}

int oggClose(void*)
{
    return 0; // the stream belongs to whoever passed it in
}

long oggTell(void* source)
{
    return long(static_cast<sOggStream*>(source)->position);
}

} // namespace

void sSoundData::clear()
{
    m_pcm = nullptr;
    m_pcmSize = 0;
    m_bits = 0;
    m_rate = 0;
    m_channels = 0;
}

void sSoundData::free()
{
    std::free(m_pcm);
    m_pcm = nullptr;
    m_pcmSize = 0;
}

bool sSoundData::load(const std::string& path)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        return false;
    std::unique_ptr<iFile> file(files->openFile(path, GENERIC_READ));
    if (!file)
        return false;
    if (loadWave(file.get())) {
        file->close();
        return true;
    }
    // Vorbisfile seeks back and forth; a copy in memory keeps that cheap
    // whatever the file came from (a pack entry cannot seek backwards cheaply).
    cMemoryFile memory(file.release());
    const bool ok = loadOgg(&memory);
    memory.close();
    return ok;
}

bool sSoundData::loadWave(iFile* file)
{
    free();
    if (!file)
        return false;

    uint8_t riff[12];
    if (file->read(riff, sizeof riff) != sizeof riff || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;

    uint8_t chunk[8];
    if (file->read(chunk, sizeof chunk) != sizeof chunk || std::memcmp(chunk, "fmt ", 4) != 0)
        return false;
    const uint32_t fmtSize = le32(chunk + 4);
    if (fmtSize < kFmtMinSize || fmtSize >= kFmtBufferSize)
        return false;
    uint8_t fmt[kFmtBufferSize];
    if (file->read(fmt, fmtSize) != fmtSize)
        return false;
    m_channels = le16(fmt + 2);
    m_rate = le32(fmt + 4);
    m_bits = le16(fmt + 14);

    // The samples must follow the format at once: this reader knows no other
    // chunk.
    if (file->read(chunk, sizeof chunk) != sizeof chunk || std::memcmp(chunk, "data", 4) != 0)
        return false;
    uint32_t dataSize = le32(chunk + 4);

    // Nothing after the header can be longer than the whole stream; what a
    // truncated file really holds shows in the count read.
    const int32_t streamSize = file->getSize();
    dataSize = std::min(dataSize, uint32_t(std::max<int32_t>(streamSize, 0)));
    if (dataSize) {
        m_pcm = static_cast<uint8_t*>(std::malloc(dataSize));
        if (!m_pcm)
            return false;
        m_pcmSize = file->read(m_pcm, dataSize);
    }
    // The audio device accepts whole sample frames only, so a cut file loses
    // its last partial frame rather than the whole sound.
    const uint32_t frame = (m_channels == 1 ? 1u : 2u) * (m_bits == 8 ? 1u : 2u);
    m_pcmSize -= m_pcmSize % frame;
    if (m_pcmSize == 0) {
        free();
    }
    return true;
}

bool sSoundData::loadOgg(iFile* file)
{
    free();
    if (!file)
        return false;

    sOggStream stream;
    stream.file = file;
    stream.size = std::max<int32_t>(file->getSize(), 0);
    if (file->seek(0, 0) < 0)
        return false;

    const ov_callbacks callbacks = {oggRead, oggSeek, oggClose, oggTell};
    OggVorbis_File vf;
    // A failed open leaves the decoder state already cleared by vorbisfile.
    if (ov_open_callbacks(&stream, &vf, nullptr, 0, callbacks) < 0)
        return false;

    bool ok = false;
    do {
        const vorbis_info* info = ov_info(&vf, -1);
        const ogg_int64_t samples = ov_pcm_total(&vf, -1);
        if (!info || info->channels <= 0 || info->rate <= 0 || samples <= 0)
            break;
        const uint64_t announced = uint64_t(samples) * uint64_t(info->channels) * 2u;
        if (announced > kMaxOggPcmBytes)
            break;
        const uint64_t plausible = uint64_t(stream.size) * kMaxPcmBytesPerOggByte * uint64_t(info->channels);
        const uint32_t capacity = uint32_t(std::min(announced, plausible));

        m_channels = uint32_t(info->channels);
        m_rate = uint32_t(info->rate);
        m_bits = 16;
        if (ov_pcm_seek(&vf, 0) != 0)
            break;
        m_pcm = static_cast<uint8_t*>(std::malloc(capacity));
        if (!m_pcm)
            break;

        uint32_t filled = 0;
        bool failed = false;
        while (filled < capacity) {
            int link = 0;
            const int want = int(std::min<uint32_t>(capacity - filled, 1u << 20));
            const long got = ov_read(&vf, reinterpret_cast<char*>(m_pcm + filled), want, 0, 2, 1, &link);
            if (got < 0) {
                failed = true;
                break;
            }
            if (got == 0)
                break; // the stream ends before the length it announced
            filled += uint32_t(got);
        }
        if (failed || filled == 0)
            break;
        m_pcmSize = filled;
        ok = true;
    } while (false);

    ov_clear(&vf);
    if (!ok)
        free();
    return ok;
}

} // namespace Engine
