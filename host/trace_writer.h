// The trace's JSON lines: one a record, each opening with the frame it happened in.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/recorder.h"
#include "host/json_line.h"
#include "host/trace_buffer.h"

namespace host {

// The trace's JSON line of a record written during frame `frame`.
std::string traceLine(const engine::Record& record, uint64_t frame);

// The trace's JSON lines of records, one after another (the same lines as traceLine()): the frame's own
// fields are formatted once for all the records of that frame, and the line is written in place.
class TraceWriter {
public:
    // The line of a record written during frame `frame`, without a newline; valid until the next call.
    std::string_view line(const engine::Record& record, uint64_t frame);
    // The line's opening, {"f":N,"t":T,"kind":K, for a record the host writes itself (a dump).
    static void open(JsonLine& line, std::string_view kind, uint64_t frame);

    // Appends the line of a record whose text is kept (engine::Record::keptAs) and a newline to `out`,
    // the same as line() gives; false, appending nothing, when the text is not kept.
    bool appendKept(const engine::Record& record, uint64_t frame, TraceBuffer& out);
    // The line of a touch's input record (`type` "down", "move" or "up" at design point x, y), the same as
    // the line of that record built in full: a drag sends one every frame.
    std::string_view touchLine(std::string_view type, float x, float y, uint64_t frame);

private:
    // The text after the line's opening of records their makers keep and send again (engine::Record::
    // keptAs): the ad service is asked the same questions every frame, and answers the same way. One
    // place for each keptAs modulo the table's size; a record that finds another there is formatted again.
    struct Written {
        uint64_t keptAs = 0;
        // With the line's newline, in storage padded to whole blocks of kBlock bytes.
        std::unique_ptr<char[]> text;
        size_t len = 0;
    };
    static constexpr size_t kBlock = 32;
    // A frame's time from its point on (".0166666666666666"), for one frame of the second and one
    // binade of whole seconds; empty until first needed.
    struct Fraction {
        uint8_t len = 0;
        char text[23];
    };
    static constexpr int kSecondsBinades = 14;  // whole seconds below 2^14, past the plain form's 10000
    using Fractions = std::array<std::array<Fraction, 60>, kSecondsBinades>;
    void openLine(uint64_t frame);
    // Makes opening_ that of `frame`.
    void openingOf(uint64_t frame);
    // Writes the time of a frame that is not a whole number of hundredths at `to`; its end.
    char* writeTime(uint64_t frame, char* to);

    JsonLine line_;
    uint64_t frame_ = 0;
    // {"f":N,"t":T of frame_ (its first openingLen_ characters; none before the first line): N has 20
    // characters at most, T (a number's text) 32.
    char opening_[64] = {};
    size_t openingLen_ = 0;
    size_t frameDigits_ = 0;  // how many characters N takes
    JsonLine time_;           // T when it takes the general number form
    std::unique_ptr<Fractions> fractions_;
    uint64_t seconds_ = ~uint64_t(0);  // the whole seconds whose digits secondsText_ holds
    char secondsText_[8] = {};
    size_t secondsLen_ = 0;
    std::array<Written, 256> written_;
};

}  // namespace host
