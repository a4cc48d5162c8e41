#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

using Bytes = std::vector<uint8_t>;

struct WaveSpec {
    uint16_t channels = 2;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    uint32_t dataBytes = 1000;     // sample bytes actually written
    uint32_t fmtSize = 16;         // the "fmt " chunk's stated and written size
    int64_t statedDataSize = -1;   // the "data" size field; -1: dataBytes
    bool listBeforeData = false;   // a "LIST" chunk between "fmt " and "data"
    bool listFirst = false;        // a "LIST" chunk before "fmt "
    bool sine = false;             // a loud 440 Hz tone instead of a byte ramp
};

// A RIFF/WAVE file; with the defaults a 44-byte header and 1000 data bytes.
Bytes makeWave(const WaveSpec& spec);

struct OggSpec {
    int channels = 1;
    long rate = 44100;
    long samples = 44100;
    // Added to the last page's granule position: the stream then announces
    // more samples than it holds.
    int64_t extraGranule = 0;
};

// An Ogg Vorbis file of a 440 Hz tone encoded with libvorbisenc.
Bytes makeOgg(const OggSpec& spec);

// A folder under the system's temporary folder, removed with its files.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);

} // namespace soundtest
