// The trace's JSON lines: one a record, each opening with the frame it happened in.
#include "host/trace_writer.h"

#include <charconv>
#include <cstring>

#include "host/frame_clock.h"

namespace host {

namespace {

// The frame's time when it is a whole number of hundredths (every third frame at 60 a second): those
// digits are the time's shortest text, as no other decimal of fifteen digits or fewer reads back as
// the same double. Empty for the others.
std::string_view hundredthsText(uint64_t frame, char (&buf)[24]) {
    static_assert(kFramesPerSecond == 60);
    if (frame % 3 != 0 || frame >= 600000) return {};
    char* p = buf + sizeof buf;
    uint64_t hundredths = frame % 60 / 3 * 5;
    if (hundredths % 10 == 0) {
        hundredths /= 10;
        if (hundredths) *--p = char('0' + hundredths);
    } else {
        *--p = char('0' + hundredths % 10);
        *--p = char('0' + hundredths / 10);
    }
    if (hundredths) *--p = '.';
    uint64_t seconds = frame / 60;
    do {
        *--p = char('0' + seconds % 10);
        seconds /= 10;
    } while (seconds);
    return {p, size_t(buf + sizeof buf - p)};
}

// Written once a frame, keys and all, without the general key and object steps.
void openFrame(JsonLine& line, uint64_t frame) {
    line.raw("{\"f\":", false).value(int64_t(frame)).raw(",\"t\":", false);
    char buf[24];
    if (const std::string_view t = hundredthsText(frame, buf); !t.empty())
        line.raw(t, true);
    else
        line.value(double(frame) / kFramesPerSecond);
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
    if (openingLen_ == 0 || frame != frame_) openingOf(frame);
    line_.raw({opening_, openingLen_}, true);
}

void TraceWriter::openingOf(uint64_t frame) {
    // The same text as openFrame(). Frames follow one another: the number's digits are counted up in
    // place rather than written again.
    constexpr std::string_view kFrameKey = "{\"f\":", kTimeKey = ",\"t\":";
    char* const digits = opening_ + kFrameKey.size();
    if (openingLen_ != 0 && frame == frame_ + 1 && frame < (uint64_t(1) << 62)) {
        size_t i = frameDigits_;
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {  // 99 became 00: one digit more, 100
            digits[0] = '1';
            digits[frameDigits_++] = '0';
        } else {
            ++digits[i - 1];
        }
    } else {
        std::memcpy(opening_, kFrameKey.data(), kFrameKey.size());
        frameDigits_ = size_t(std::to_chars(digits, digits + 24, int64_t(frame)).ptr - digits);
    }
    char* p = digits + frameDigits_;
    std::memcpy(p, kTimeKey.data(), kTimeKey.size());
    p += kTimeKey.size();
    char buf[24];
    std::string_view t = hundredthsText(frame, buf);
    if (t.empty()) {
        time_.clear();
        time_.value(double(frame) / kFramesPerSecond);
        t = time_.view();
    }
    std::memcpy(p, t.data(), t.size());
    openingLen_ = size_t(p + t.size() - opening_);
    frame_ = frame;
}

std::string_view TraceWriter::line(const engine::Record& r, uint64_t frame) {
    openLine(frame);
    Written* kept = r.keptAs ? &written_[r.keptAs % written_.size()] : nullptr;
    if (kept && kept->keptAs == r.keptAs) {
        line_.raw(std::string_view(kept->text).substr(0, kept->text.size() - 1), false);
        return line_.view();
    }
    const size_t opened = line_.view().size();
    line_.field("kind", r.kind);
    for (auto& [k, v] : r.fields) line_.field(k, v);
    line_.endObject();
    if (kept) {
        kept->keptAs = r.keptAs;
        kept->text.assign(line_.view().substr(opened)).push_back('\n');
    }
    return line_.view();
}

bool TraceWriter::appendKept(const engine::Record& r, uint64_t frame, std::string& out) {
    const Written& kept = written_[r.keptAs % written_.size()];
    if (!r.keptAs || kept.keptAs != r.keptAs) return false;
    if (openingLen_ == 0 || frame != frame_) openingOf(frame);
    out.append(opening_, openingLen_).append(kept.text);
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
