// The log every part of the program writes to (Android log priorities); hosts decide where it goes.
#pragma once

#include <string_view>

namespace engine {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

// "verbose", "debug", "info", "warn", "error".
const char* logPriorityName(LogPriority p);

// Writes one log line: a `log` record for the recorder (the simulator's trace, the player's stderr).
void writeLog(LogPriority priority, std::string_view tag, std::string_view text);

// Engine errors (missing or broken asset files): error priority, tag "engine"; the text names the file.
void logEngineError(std::string_view text);

}  // namespace engine
