// Reading files named by the game or by its assets: confined to the asset folder, regular files only,
// bounded in size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Why a name cannot be used inside the asset folder ("" when it can): empty, absolute, or with a ".."
// component. Names are checked as written; the folder's own links are the packager's business.
std::string assetNameProblem(const std::string& name);

// Reads a whole regular file of at most `limit` bytes. Devices, FIFOs and folders are refused without
// blocking or reading them; `why` says what was wrong ("missing", "not a regular file", "larger than ...").
bool readRegularFile(const std::string& path, uintmax_t limit, std::vector<uint8_t>& bytes, std::string& why);
bool readRegularFile(const std::string& path, uintmax_t limit, std::string& text, std::string& why);

// Reads at most `count` bytes at `offset` of a regular file, same refusals; fewer when the file is shorter.
// `size` receives the file's size.
bool readFileBytes(const std::string& path, uintmax_t offset, size_t count, std::vector<uint8_t>& bytes,
                   uintmax_t& size, std::string& why);

// Sound files: the game's are MP3 (an ID3 tag or a frame header first). Music streams, so its bound is
// the larger; an effect is decoded whole when first played.
constexpr uintmax_t kMaxMusicFileBytes = 16u << 20;
constexpr uintmax_t kMaxEffectFileBytes = 2u << 20;
// A regular file of at most `limit` bytes that starts as an MP3 does (or, with `allowWav`, as a RIFF WAVE
// file, which the player's own sound tests use); `why` otherwise.
bool checkSoundFile(const std::string& path, uintmax_t limit, bool allowWav, std::string& why);

// "12 MiB" for whole mebibytes, else bytes.
std::string byteLimitText(uintmax_t limit);

}  // namespace engine
