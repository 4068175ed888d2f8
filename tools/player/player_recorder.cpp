// The player's recorder: every record as a log line on standard error, and optionally as a trace file.
#include "tools/player/player_recorder.h"

#include <cstdio>
#include <ostream>

#include "tools/sim/json_line.h"

namespace player {

namespace {

// A string comes back bare, without JSON quotes or escapes, to keep log lines readable; any other
// value takes the form JsonLine gives it.
std::string text(const engine::RecordValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    sim::JsonLine j;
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
        // Absent fields leave gaps rather than dropping the line: a record with only the text "hi"
        // becomes "?/: hi".
        return std::string(1, priorityLetter(p ? text(*p) : "")) + "/" + (tag ? text(*tag) : "") + ": " +
               (t ? text(*t) : "");
    }
    if (r.kind == "ad") {
        // The game asks for a load and reads two results on every frame.
        if (auto* call = field(r, "call")) {
            std::string c = text(*call);
            // The empty string tells record() to print nothing; the trace still gets these calls.
            if (c == "load" || c == "loadLastResult" || c == "initializeLastResult") return "";
        }
    }
    std::string line = r.kind;
    // Only the first field follows a colon: call=show and id=3 under kind "ad" give "ad: call=show
    // id=3".
    const char* sep = ": ";
    for (auto& [k, v] : r.fields) {
        line += sep + k + "=" + text(v);
        sep = " ";
    }
    return line;
}

void PlayerRecorder::record(const engine::Record& r) {
    if (trace_) {
        sim::JsonLine j;
        j.beginObject();
        // The counter is read through the pointer at this moment, so it must outlive the recorder.
        // Frame 90 gives t = 1.5.
        j.field("f", int64_t(*frame_));
        j.field("t", double(*frame_) / 60.0);
        j.field("kind", r.kind);
        for (auto& [k, v] : r.fields) j.field(k, v);
        j.endObject();
        *trace_ << j.text() << '\n';
        // Flushed per record, so a run that dies abruptly still leaves its last records in the
        // file.
        trace_->flush();
    }
    std::string line = logLine(r);
    if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
}

void note(const std::string& text) { std::fprintf(stderr, "belladora: %s\n", text.c_str()); }

}  // namespace player
