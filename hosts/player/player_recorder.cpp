// The player's recorder: every record as a log line on standard error, and optionally as a trace file.
#include "hosts/player/player_recorder.h"

#include <cstdio>
#include <ostream>
#include <string_view>

#include "engine/log.h"
#include "host/json_line.h"

namespace player {

namespace {

std::string text(const engine::RecordValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    host::JsonLine j;
    j.value(v);
    return j.text();
}

const engine::RecordValue* field(const engine::Record& r, const char* key) { return r.find(key); }

char priorityLetter(const std::string& p) {
    if (p == "verbose") return 'V';
    if (p == "debug") return 'D';
    if (p == "info") return 'I';
    if (p == "warn") return 'W';
    if (p == "error") return 'E';
    return '?';
}

}  // namespace

std::string PlayerRecorder::logLine(const engine::Record& r) {
    if (r.kind == "log") {
        auto* p = field(r, "priority");
        auto* tag = field(r, "tag");
        auto* t = field(r, "text");
        return std::string(1, priorityLetter(p ? text(*p) : "")) + "/" + (tag ? text(*tag) : "") + ": " +
               (t ? text(*t) : "");
    }
    if (r.kind == "ad") {
        // The game asks for a load and reads two results on every frame.
        if (auto* call = field(r, "call")) {
            std::string c = text(*call);
            if (c == "load" || c == "loadLastResult" || c == "initializeLastResult") return "";
        }
    }
    std::string line = r.kind;
    const char* sep = ": ";
    for (auto& [k, v] : r.fields) {
        line += sep + k + "=" + text(v);
        sep = " ";
    }
    return line;
}

void PlayerRecorder::writeTrace(const std::string& line) {
    if (!trace_ || !traceOk_) return;
    *trace_ << line << '\n';
    trace_->flush();
    if (!*trace_) traceOk_ = false;
}

namespace {

// One line on standard error, whatever bytes a name from a file or the configuration holds: escaped, so
// it can neither be cut short by a NUL nor steer the terminal.
void errorLine(std::string_view prefix, const std::string& text) {
    std::string line(prefix);
    line += engine::printableText(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void PlayerRecorder::record(const engine::Record& r, uint64_t frame) {
    writeTrace(host::traceLine(r, frame));
    std::string line = logLine(r);
    if (!line.empty()) errorLine("", line);
}

void PlayerRecorder::dump(const std::string& line) {
    writeTrace(line);
    errorLine("", line);
}

void note(const std::string& text) { errorLine("belladora: ", text); }

}  // namespace player
