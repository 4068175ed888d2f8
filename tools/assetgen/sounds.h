// Synthesised sound effects and music, encoded as MP3.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

constexpr int kSoundRate = 22050;

// The samples (mono, kSoundRate, -1..1) of a sound file; a file without a recipe gets a short beep.
std::vector<float> synthesise(const std::string& file);
// MP3 bytes (constant bit rate, with the Info frame gapless players use) of mono samples at kSoundRate.
std::string encodeMp3(const std::vector<float>& samples, int kbps);
// Bit rate used for a file.
int soundBitRate(const std::string& file);

}  // namespace assetgen
