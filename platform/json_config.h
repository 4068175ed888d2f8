// Reading string settings out of a JSON configuration document, all of them or none.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Reads the string at each dotted path ("adjust.eventTokens.spa") of the JSON text into `values`, in the
// order of `paths`. On bad JSON, a missing field or a field of the wrong type returns false with an error
// that names the source and the field (or the line and column of a syntax error, never the text: the
// document holds service keys), and leaves `values` unchanged.
bool readJsonStrings(const std::string& text, const std::string& sourceName,
                     const std::vector<std::string>& paths, std::vector<std::string>& values,
                     std::string& error);

}  // namespace platform
