// Trace records as the simulator's JSON lines, handed to the page after every step and every input.
#pragma once

#include <emscripten.h>

#include <string>

#include "host/host.h"

namespace web {

class PageTrace : public host::TraceSink {
public:
    bool on = false;
    void record(const engine::Record& r, uint64_t frame) override {
        if (on) text_.append(writer_.line(r, frame)).append(1, '\n');
    }
    void dump(const std::string& line) override {
        if (on) text_ += line + '\n';
    }
    void flush() {
        if (text_.empty()) return;
        EM_ASM(
            {
                if (window.belladoraTraceLines) window.belladoraTraceLines(UTF8ToString($0));
            },
            text_.c_str());
        text_.clear();
    }

private:
    host::TraceWriter writer_;
    std::string text_;
};

}  // namespace web
