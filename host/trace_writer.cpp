// The trace's JSON lines: one a record, each opening with the frame it happened in.
#include "host/trace_writer.h"

#include <algorithm>
#include <bit>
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
    const std::string_view t = hundredthsText(frame, buf);
    if (!t.empty()) {
        std::memcpy(p, t.data(), t.size());
        p += t.size();
    } else {
        p = writeTime(frame, p);
    }
    openingLen_ = size_t(p - opening_);
    frame_ = frame;
}

// A double from 1 up to 2^53 lies on a grid whose spacing is its binade's and which holds every whole
// number, so the double nearest s + r / 60 (s whole seconds, 0 < r < 60) is s plus the grid's point
// nearest r / 60, and the decimals that read back as it are s plus those that read back as that point:
// its shortest digits after the point are the same for every s of the binade, and are found once.
char* TraceWriter::writeTime(uint64_t frame, char* to) {
    const uint64_t seconds = frame / kFramesPerSecond;
    const int binade = seconds ? std::bit_width(seconds) - 1 : kSecondsBinades;
    Fraction* fraction = nullptr;
    if (binade < kSecondsBinades) {
        if (!fractions_) fractions_ = std::make_unique<Fractions>();
        fraction = &(*fractions_)[size_t(binade)][frame % kFramesPerSecond];
        if (seconds != seconds_) {
            secondsLen_ = size_t(std::to_chars(secondsText_, secondsText_ + 8, seconds).ptr - secondsText_);
            seconds_ = seconds;
        }
        if (fraction->len) {
            std::memcpy(to, secondsText_, sizeof secondsText_);
            to += secondsLen_;
            std::memcpy(to, fraction->text, sizeof fraction->text);
            return to + fraction->len;
        }
    }
    time_.clear();
    time_.value(double(frame) / kFramesPerSecond);
    const std::string_view general = time_.view();
    std::memcpy(to, general.data(), general.size());
    if (fraction) {
        // Kept only as the plain form of s with its decimals, as it always is from 1 to 10000 seconds.
        const std::string_view digits(secondsText_, secondsLen_);
        const std::string_view rest = general.substr(std::min(digits.size(), general.size()));
        if (general.starts_with(digits) && rest.size() > 1 && rest.size() <= sizeof fraction->text &&
            rest[0] == '.') {
            std::memcpy(fraction->text, rest.data(), rest.size());
            fraction->len = uint8_t(rest.size());
        }
    }
    return to + general.size();
}

std::string_view TraceWriter::line(const engine::Record& r, uint64_t frame) {
    openLine(frame);
    Written* kept = r.keptAs ? &written_[r.keptAs % written_.size()] : nullptr;
    if (kept && kept->keptAs == r.keptAs) {
        line_.raw(std::string_view(kept->text.get(), kept->len - 1), false);
        return line_.view();
    }
    const size_t opened = line_.view().size();
    line_.field("kind", r.kind);
    for (auto& [k, v] : r.fields) line_.field(k, v);
    line_.endObject();
    if (kept) {
        const std::string_view text = line_.view().substr(opened);
        kept->keptAs = r.keptAs;
        kept->len = text.size() + 1;
        const size_t padded = std::max(4 * kBlock, (kept->len + kBlock - 1) / kBlock * kBlock);
        kept->text = std::make_unique<char[]>(padded);
        std::memcpy(kept->text.get(), text.data(), text.size());
        kept->text[text.size()] = '\n';
    }
    return line_.view();
}

bool TraceWriter::appendKept(const engine::Record& r, uint64_t frame, TraceBuffer& out) {
    const Written& kept = written_[r.keptAs % written_.size()];
    if (!r.keptAs || kept.keptAs != r.keptAs) return false;
    if (openingLen_ == 0 || frame != frame_) openingOf(frame);
    // Fixed copies, past what is counted: the room's slack covers the opening's whole buffer and the
    // text's last block.
    static_assert(sizeof opening_ <= TraceBuffer::kSlack && 4 * kBlock <= TraceBuffer::kSlack);
    char* to = out.room(openingLen_ + kept.len);
    std::memcpy(to, opening_, sizeof opening_);
    to += openingLen_;
    if (kept.len <= 4 * kBlock) {
        std::memcpy(to, kept.text.get(), 4 * kBlock);
    } else {
        for (size_t i = 0; i < kept.len; i += kBlock) std::memcpy(to + i, kept.text.get() + i, kBlock);
    }
    out.commit(openingLen_ + kept.len);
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
