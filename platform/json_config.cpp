// Reading string settings out of a JSON configuration document.
#include "platform/json_config.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace platform {

namespace {

// Line and column of a byte offset, so a syntax error can be found without quoting the text: the file
// holds service keys that must not end up in messages.
std::string lineAndColumn(const std::string& text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Walks the dotted path; on failure names the first part that is missing or of the wrong type.
std::optional<std::string> readString(const nlohmann::json& root, const std::string& path,
                                      std::string& error) {
    const nlohmann::json* at = &root;
    std::string walked;
    size_t start = 0;
    while (true) {
        const size_t dot = path.find('.', start);
        const std::string key =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        walked += (walked.empty() ? "" : ".") + key;
        if (!at->contains(key)) {
            error = "missing field \"" + walked + "\"";
            return std::nullopt;
        }
        at = &(*at)[key];
        if (dot == std::string::npos) break;
        if (!at->is_object()) {
            error = "field \"" + walked + "\" must be an object";
            return std::nullopt;
        }
        start = dot + 1;
    }
    if (!at->is_string()) {
        error = "field \"" + walked + "\" must be a string";
        return std::nullopt;
    }
    return at->get<std::string>();
}

}  // namespace

bool readJsonStrings(const std::string& text, const std::string& sourceName,
                     const std::vector<std::string>& paths, std::vector<std::string>& values,
                     std::string& error) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = sourceName + ": not valid JSON (" + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ")";
        return false;
    } catch (const nlohmann::json::exception&) {
        error = sourceName + ": not valid JSON";
        return false;
    }
    if (!root.is_object()) {
        error = sourceName + ": the top level must be an object";
        return false;
    }
    std::vector<std::string> read;
    for (const std::string& path : paths) {
        std::string why;
        std::optional<std::string> value = readString(root, path, why);
        if (!value) {
            error = sourceName + ": " + why;
            return false;
        }
        read.push_back(std::move(*value));
    }
    values = std::move(read);
    return true;
}

}  // namespace platform
