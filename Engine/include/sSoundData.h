#pragma once

#include <cstdint>
#include <string>

namespace Engine {

class iFile;

// One decoded sound: interleaved PCM and its format. A plain record: it never
// frees its block by itself, the owner calls free() once it has uploaded it.
struct sSoundData {
    uint8_t* m_pcm = nullptr; // malloc'ed; null when empty
    uint32_t m_pcmSize = 0;   // bytes in m_pcm
    uint32_t m_bits = 0;      // bits per sample; always 16 for Ogg Vorbis
    uint32_t m_rate = 0;      // samples per second
    uint32_t m_channels = 0;

    // All fields 0 without freeing anything.
    void clear();
    // Frees the block; m_pcm and m_pcmSize become 0.
    void free();

    // Reads the file through the file manager: as RIFF/WAVE when it is one,
    // else as Ogg Vorbis. False when the file is missing or neither form
    // decodes; a missing file leaves the record as it was.
    bool load(const std::string& path);

    // Both free an earlier block first. loadWave reads from the stream's
    // current position and takes the samples as they are; a data chunk that
    // claims more than the stream holds is cut to what is there. loadOgg
    // decodes the whole stream from its start into signed 16-bit
    // little-endian samples. On failure the format fields are not meaningful.
    bool loadWave(iFile* file);
    bool loadOgg(iFile* file);

    const uint8_t* getPcm() const { return m_pcm; }
    uint32_t getPcmSize() const { return m_pcmSize; }
    uint32_t getBits() const { return m_bits; }
    uint32_t getRate() const { return m_rate; }
    uint32_t getChannels() const { return m_channels; }
};

} // namespace Engine
