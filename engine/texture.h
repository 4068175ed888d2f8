// Images decoded once and shared by every sprite that shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct Texture {
    std::string file;  // name as the game asked for it ("" for generated ones)
    std::string path;  // full path on disk ("" for generated ones)
    int width = 0;
    int height = 0;
    bool placeholder = false;   // the file was missing or broken: drawn as magenta and black checks
    std::vector<uint8_t> rgba;  // pixels, kept only for generated textures (embedded particle images)
    // Unique in the process and never reused, so a renderer can key its uploads by it even after the
    // cache has been cleared and a new texture sits at the same address.
    uint64_t id = 0;
};

// Size of the placeholder that stands in for a missing or broken image.
constexpr int kPlaceholderSize = 32;

class TextureCache {
public:
    // The texture for a file name relative to the asset folder. A missing or undecodable file is logged
    // once by name and yields a placeholder texture; never null.
    const Texture* get(const std::string& file);
    // A texture made from pixels (RGBA, row 0 at the top), kept under `key`; when the key is already
    // present the existing texture is returned unchanged.
    const Texture* addPixels(const std::string& key, int width, int height, std::vector<uint8_t> rgba);
    // The texture kept under `key`, or null; never loads anything.
    const Texture* find(const std::string& key) const {
        auto it = textures_.find(key);
        return it == textures_.end() ? nullptr : it->second.get();
    }
    void clear();
    size_t size() const { return textures_.size(); }
    // Counts the clears: every texture of an earlier generation is gone.
    uint64_t generation() const { return generation_; }

private:
    const Texture* keep(const std::string& key, std::unique_ptr<Texture> t);
    std::unordered_map<std::string, std::unique_ptr<Texture>> textures_;
    uint64_t generation_ = 1;
};

}  // namespace engine
