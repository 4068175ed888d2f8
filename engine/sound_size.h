// What a sound file decodes to, told from its headers before a sample is decoded: an effect is decoded
// whole into memory, and a small file can claim hours of sound (a WAV at 1 Hz, an MP3 of tiny frames).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The largest an effect may be once decoded for the mixer; a larger one is an unusable sound.
constexpr uint64_t kMaxDecodedEffectBytes = uint64_t(16) << 20;

// The format the mixer decodes into.
struct MixFormat {
    int rate = 44100;
    int channels = 2;
    int sampleBytes = 2;
};

// The bytes `sound` (a RIFF WAVE or an MP3 file's whole contents) decodes to in `format`, an upper
// bound where the file leaves it open (a data chunk longer than the file counts as far as the file
// goes). False with `why` when the headers give no usable rate or no sound at all.
bool decodedSoundBytes(const std::vector<uint8_t>& sound, const MixFormat& format, uint64_t& decoded,
                       std::string& why);

// A WAVE file's chunk sizes cut to what the bytes hold (the RIFF size too), so a decoder reading the
// claims asks for no more memory than the file has; other bytes are left alone.
void trimWaveChunks(std::vector<uint8_t>& sound);

// `why` for an effect that decodes to more than kMaxDecodedEffectBytes or cannot be measured; "" when
// it is fine to decode.
std::string effectSizeProblem(const std::vector<uint8_t>& sound, const MixFormat& format);

}  // namespace engine
