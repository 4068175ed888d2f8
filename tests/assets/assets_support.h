// Helpers the asset pack tests share: the manifest as the tests read it, and file access in the pack.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace assets_test {

inline const std::string kPackDir = BELLADORA_DEFAULT_ASSETS;
inline const std::string kManifestPath = std::string(BELLADORA_SOURCE_DIR) + "/assets/manifest";
inline const std::string kGenerator = std::string(BELLADORA_BINARY_DIR) + "/belladora-assetgen";

struct Line {
    std::string file, kind;
    int width = 0, height = 0;  // images only
    std::string what;
    int number = 0;
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The manifest read independently of the generator: TAB-separated, '#' comments, five fields a line.
// Malformed lines are returned in `problems` so a test can name them.
inline std::vector<Line> readManifest(std::vector<std::string>* problems = nullptr) {
    std::vector<Line> lines;
    std::istringstream in(readFile(kManifestPath));
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (text.empty() || text[0] == '#') continue;
        std::vector<std::string> f;
        size_t start = 0;
        for (size_t tab; (tab = text.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(text.substr(start, tab - start));
        f.push_back(text.substr(start));
        if (f.size() != 5) {
            if (problems) problems->push_back("line " + std::to_string(number) + ": " + text);
            continue;
        }
        Line l{f[0], f[1], 0, 0, f[4], number};
        if (l.kind == "image") {
            try {
                l.width = std::stoi(f[2]);
                l.height = std::stoi(f[3]);
            } catch (...) {
                if (problems) problems->push_back("line " + std::to_string(number) + ": bad size");
            }
        }
        lines.push_back(l);
    }
    return lines;
}

inline std::map<std::string, Line> manifestByName() {
    std::map<std::string, Line> byName;
    for (auto& l : readManifest()) byName[l.file] = l;
    return byName;
}

inline bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace assets_test
