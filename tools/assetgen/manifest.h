// The asset manifest: one TAB-separated line per file of the placeholder pack.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

enum class AssetKind { Image, Particle, Sound };

struct ManifestEntry {
    std::string file;  // exactly as the game spells it, spaces included
    AssetKind kind = AssetKind::Image;
    int width = 0;  // images only: pixels, which are design-frame units
    int height = 0;
    std::string what;  // what the file shows or sounds like
    int line = 0;      // line number in the manifest, for messages
};

// Reads the manifest text. Blank lines and lines starting with '#' are skipped. Returns false with a
// message naming the line on any malformed or duplicate entry.
bool parseManifest(const std::string& text, std::vector<ManifestEntry>& out, std::string& error);
bool loadManifest(const std::string& path, std::vector<ManifestEntry>& out, std::string& error);

const char* kindName(AssetKind kind);

}  // namespace assetgen
