// The size of an image file, from one checked read of the file, remembered for the process.
#pragma once

#include <string>

namespace engine {

// Width and height of the image at `path`; false when it is missing, damaged or too large. A PNG is
// measured from its own header after its chunks are checked, without decoding a pixel; other formats
// are left to the backend's decoder. The answer is kept while the file's size and modification time
// stay the same, so relaunching the game reads no file twice.
// The file is opened once (see OpenFile) and read from that descriptor; `why`, when given, receives the
// cause of a failure ("Permission denied", "not a regular file", "a damaged PNG image ...").
bool imageFileSize(const std::string& path, int& width, int& height, std::string* why = nullptr);

// Files read since the process started (not answered from memory).
unsigned imageFileReads();

}  // namespace engine
