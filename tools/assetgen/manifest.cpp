// Reading the TAB-separated asset manifest.
#include "tools/assetgen/manifest.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace assetgen {

namespace {

// Turns the tab-separated manifest into checked ManifestEntry records. loadManifest reads the
// whole file and hands its text to parseManifest, which goes line by line: cut into fields, check
// the name, check the kind and its sizes, then check for duplicates. The first bad line stops the
// parse with a message that starts with its line number. Entries are appended to the caller's
// vector, so those accepted before a bad line stay in it.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

// The whole field must be one number: "64px" fails because parsing stops before the end, while "0"
// and "4097" parse but fall outside the range. A rejected number may still have been stored in
// out, so use it only after a true result.
bool parseSize(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out > 0 && out <= 4096;
}

}  // namespace

const char* kindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Image:
            return "image";
        case AssetKind::Particle:
            return "particle";
        case AssetKind::Sound:
            return "sound";
    }
    return "image";
}

bool parseManifest(const std::string& text, std::vector<ManifestEntry>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    std::set<std::string> seen;
    int number = 0;
    while (std::getline(in, line)) {
        // Skipped lines count too, so messages match the line an editor shows.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto where = [&] { return "manifest line " + std::to_string(number) + ": "; };
        auto f = splitTabs(line);
        if (f.size() != 5) {
            error = where() + "expected 5 TAB-separated fields, found " + std::to_string(f.size());
            return false;
        }
        ManifestEntry e;
        e.file = f[0];
        e.what = f[4];
        e.line = number;
        // A name that could climb out of the output folder is refused: the pack is written by name.
        if (e.file.empty() || e.file.find('/') != std::string::npos ||
            e.file.find('\\') != std::string::npos || e.file == "." || e.file == "..") {
            error = where() + "bad file name \"" + e.file + "\"";
            return false;
        }
        if (f[1] == "image") {
            e.kind = AssetKind::Image;
            if (!parseSize(f[2], e.width) || !parseSize(f[3], e.height)) {
                error = where() + "image \"" + e.file + "\" needs a width and height from 1 to 4096";
                return false;
            }
        } else if (f[1] == "particle" || f[1] == "sound") {
            e.kind = f[1] == "particle" ? AssetKind::Particle : AssetKind::Sound;
            if (f[2] != "-" || f[3] != "-") {
                error = where() + "\"" + e.file + "\" is not an image: width and height must be \"-\"";
                return false;
            }
        } else {
            error = where() + "unknown kind \"" + f[1] + "\" (image, particle or sound)";
            return false;
        }
        // Names are compared exactly, so two that differ only in case are both accepted.
        if (!seen.insert(e.file).second) {
            error = where() + "\"" + e.file + "\" is listed twice";
            return false;
        }
        out.push_back(std::move(e));
    }
    return true;
}

// Binary mode leaves line ends as they are; parseManifest drops the '\r'. An empty file succeeds
// with no entries.
bool loadManifest(const std::string& path, std::vector<ManifestEntry>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the manifest \"" + path + "\"";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseManifest(text.str(), out, error);
}

}  // namespace assetgen
