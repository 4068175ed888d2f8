// The trace's JSON lines: one a record, each opening with the frame it happened in.
#include "host/trace_writer.h"

#include "host/frame_clock.h"

namespace host {

namespace {

// Written once a frame, keys and all, without the general key and object steps.
void openFrame(JsonLine& line, uint64_t frame) {
    line.raw("{\"f\":", false)
        .value(int64_t(frame))
        .raw(",\"t\":", false)
        .value(double(frame) / kFramesPerSecond);
}

}  // namespace

std::string traceLine(const engine::Record& r, uint64_t frame) {
    return std::string(TraceWriter().line(r, frame));
}

void TraceWriter::open(JsonLine& line, std::string_view kind, uint64_t frame) {
    openFrame(line, frame);
    line.field("kind", std::string(kind));
}

void TraceWriter::openLine(uint64_t frame) {
    line_.clear();
    if (opening_.empty() || frame != frame_) {
        openFrame(line_, frame);
        opening_ = line_.view();
        frame_ = frame;
    } else {
        line_.raw(opening_, true);
    }
}

std::string_view TraceWriter::line(const engine::Record& r, uint64_t frame) {
    openLine(frame);
    Written* kept = r.keptAs ? &written_[r.keptAs % written_.size()] : nullptr;
    if (kept && kept->keptAs == r.keptAs) {
        line_.raw(kept->text, false);
        return line_.view();
    }
    const size_t opened = line_.view().size();
    line_.field("kind", r.kind);
    for (auto& [k, v] : r.fields) line_.field(k, v);
    line_.endObject();
    if (kept) {
        kept->keptAs = r.keptAs;
        kept->text.assign(line_.view().substr(opened));
    }
    return line_.view();
}

bool TraceWriter::appendKept(const engine::Record& r, uint64_t frame, std::string& out) {
    const Written& kept = written_[r.keptAs % written_.size()];
    if (!r.keptAs || kept.keptAs != r.keptAs) return false;
    if (opening_.empty() || frame != frame_) openLine(frame);
    out.append(opening_).append(kept.text).append(1, '\n');
    return true;
}

std::string_view TraceWriter::touchLine(std::string_view type, float x, float y, uint64_t frame) {
    openLine(frame);
    // The names and the type need no escaping: written as they stand.
    line_.raw(",\"kind\":\"input\",\"type\":\"", false).raw(type, false).raw("\",\"x\":", false);
    line_.value(double(x)).raw(",\"y\":", false).value(double(y)).endObject();
    return line_.view();
}

}  // namespace host
