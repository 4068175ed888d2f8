// The size of an image file, from one checked read of the file, remembered for the process.
#include "engine/image_size.h"

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "engine/image_check.h"

namespace engine {

namespace {

struct Known {
    uintmax_t bytes = 0;
    std::filesystem::file_time_type modified;
    bool ok = false;
    int width = 0, height = 0;
};

unsigned gReads = 0;

std::unordered_map<std::string, Known>& known() {
    static auto* k = new std::unordered_map<std::string, Known>;  // lives for the process
    return *k;
}

bool measure(const std::string& path, int& width, int& height) {
    ++gReads;
    std::vector<uint8_t> bytes;
    if (!readImageFile(path, bytes)) return false;
    // Image files are PNG only, measured from their checked header without decoding a pixel.
    ImageFormat format;
    std::string why;
    return checkImageBytes(bytes, false, format, width, height, why);
}

}  // namespace

bool imageFileSize(const std::string& path, int& width, int& height) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return false;
    const uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec) return false;
    const auto modified = std::filesystem::last_write_time(path, ec);
    if (ec) return false;
    auto it = known().find(path);
    if (it == known().end() || it->second.bytes != bytes || it->second.modified != modified) {
        Known k;
        k.bytes = bytes;
        k.modified = modified;
        k.ok = measure(path, k.width, k.height);
        it = known().insert_or_assign(path, k).first;
    }
    if (!it->second.ok) return false;
    width = it->second.width;
    height = it->second.height;
    return true;
}

unsigned imageFileReads() { return gReads; }

}  // namespace engine
