#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmtools {

// Encodes mono samples as Ogg Vorbis into `path`, through a temporary file
// beside it renamed over the target once complete. The stream's serial
// number is fixed, so the same samples give the same bytes.
bool writeOggVorbis(const std::string& path, const std::vector<float>& samples, unsigned rate, float quality,
                    std::string& error);

} // namespace qmtools
