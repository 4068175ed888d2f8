// The log every part of the program writes to (Android log priorities); hosts decide where it goes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

// "verbose", "debug", "info", "warn", "error".
const char* logPriorityName(LogPriority p);

// Writes one log line: a `log` record for the recorder (the simulator's trace, the player's stderr).
void writeLog(LogPriority priority, std::string_view tag, std::string_view text);

// The length of the valid UTF-8 sequence at s[0] (of n bytes, n >= 1), 0 when it is none: no overlong
// form, no surrogate, nothing beyond U+10FFFF.
size_t utf8Length(const unsigned char* s, size_t n);

// A text as it may go to a terminal or a log file: control characters (NUL and ESC among them) and
// bytes that are no UTF-8 written as \xNN (\n, \r and \t as those), the C1 controls as \u0080 to
// \u009f. Valid UTF-8 and plain text stay as they are. A name from a file can then neither cut a line
// nor set a terminal's title or clear its screen.
std::string printableText(std::string_view text);

// Engine errors (missing or broken asset files): error priority, tag "engine"; the text names the file.
void logEngineError(std::string_view text);

}  // namespace engine
