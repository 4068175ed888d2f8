// Synthesised sound effects and music, encoded as MP3.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

constexpr int kSoundRate = 22050;

// The samples (mono, kSoundRate, -1..1) of a sound file; a file without a recipe gets a short beep.
std::vector<float> synthesise(const std::string& file);
// MP3 bytes of mono samples at kSoundRate; `loop` keeps the music's and the shower's encoder settings.
std::string encodeMp3(const std::vector<float>& samples, int kbps);
// Bit rate used for a file.
int soundBitRate(const std::string& file);

}  // namespace assetgen
