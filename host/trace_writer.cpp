// The trace's JSON lines: one a record, each opening with the frame it happened in.
#include "host/trace_writer.h"

#include "host/frame_clock.h"

namespace host {

namespace {

void openFrame(JsonLine& line, uint64_t frame) {
    line.beginObject();
    line.field("f", int64_t(frame));
    line.field("t", double(frame) / kFramesPerSecond);
}

}  // namespace

std::string traceLine(const engine::Record& r, uint64_t frame) {
    return std::string(TraceWriter().line(r, frame));
}

void TraceWriter::open(JsonLine& line, std::string_view kind, uint64_t frame) {
    openFrame(line, frame);
    line.field("kind", std::string(kind));
}

const TraceWriter::Written* TraceWriter::writtenBefore(uint64_t keptAs) const {
    for (size_t i = 0; i < writtenCount_; ++i)
        if (written_[i].keptAs == keptAs) return &written_[i];
    return nullptr;
}

void TraceWriter::remember(uint64_t keptAs, std::string_view text) {
    Written& w = written_[nextWritten_];
    w.keptAs = keptAs;
    w.text.assign(text);
    nextWritten_ = (nextWritten_ + 1) % written_.size();
    if (writtenCount_ < written_.size()) ++writtenCount_;
}

std::string_view TraceWriter::line(const engine::Record& r, uint64_t frame) {
    line_.clear();
    if (opening_.empty() || frame != frame_) {
        openFrame(line_, frame);
        opening_ = line_.view();
        frame_ = frame;
    } else {
        line_.raw(opening_, true);
    }
    if (const Written* w = r.keptAs ? writtenBefore(r.keptAs) : nullptr) {
        line_.raw(w->text, false);
        return line_.view();
    }
    const size_t opened = line_.view().size();
    line_.field("kind", r.kind);
    for (auto& [k, v] : r.fields) line_.field(k, v);
    line_.endObject();
    if (r.keptAs) remember(r.keptAs, line_.view().substr(opened));
    return line_.view();
}

}  // namespace host
