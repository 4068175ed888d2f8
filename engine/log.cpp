// The log and the process-wide recorder.
#include "engine/log.h"

#include <string>

#include "engine/recorder.h"

namespace engine {

namespace {
// Turns log calls into records for one process-wide recorder, and makes arbitrary text printable.
// Until setRecorder installs another, records go to a silent recorder that drops them, so callers
// always have one to write to. writeLog passes its text on unchanged; escaping is a separate step
// through printableText, which relies on utf8Length to tell characters from stray bytes.
class SilentRecorder : public Recorder {
public:
    void record(const Record&) override {}
};
SilentRecorder silentRecorder;
Recorder* currentRecorder = &silentRecorder;
}  // namespace

Recorder& recorder() { return *currentRecorder; }
// Only the pointer is kept: the recorder must outlive its use here, or be replaced first. Null
// restores the silent one.
void setRecorder(Recorder* r) { currentRecorder = r ? r : &silentRecorder; }

const char* logPriorityName(LogPriority p) {
    switch (p) {
        case LogPriority::Verbose:
            return "verbose";
        case LogPriority::Debug:
            return "debug";
        case LogPriority::Info:
            return "info";
        case LogPriority::Warn:
            return "warn";
        case LogPriority::Error:
            return "error";
    }
    return "info";
}

void writeLog(LogPriority priority, std::string_view tag, std::string_view text) {
    Record r("log");
    r.add("priority", logPriorityName(priority));
    r.add("tag", std::string(tag));
    r.add("text", std::string(text));
    recorder().record(r);
}

size_t utf8Length(const unsigned char* s, size_t n) {
    const unsigned char c = s[0];
    size_t len = 0;
    // Bounds for the second byte, narrowed after four lead bytes: E0 80 80 fails as overlong, ED
    // A0 80 as a surrogate.
    unsigned char lo = 0x80, hi = 0xbf;
    if (c >= 0xc2 && c <= 0xdf) {
        len = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        len = 3;
        if (c == 0xe0) lo = 0xa0;
        if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        len = 4;
        if (c == 0xf0) lo = 0x90;
        if (c == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    // The length is tested first, so a cut-off sequence is never read past n.
    if (n < len || s[1] < lo || s[1] > hi) return 0;
    for (size_t i = 2; i < len; ++i)
        if ((s[i] & 0xc0) != 0x80) return 0;
    return len;
}

std::string printableText(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    bool plain = true;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7f) {
            plain = false;
            break;
        }
    }
    if (plain) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = bytes[i];
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c >= 0x80 && utf8Length(bytes + i, text.size() - i) > 0) {
            const size_t len = utf8Length(bytes + i, text.size() - i);
            if (len == 2 && c == 0xc2 && bytes[i + 1] < 0xa0) {
                out += "\\u00";
                out += kHex[bytes[i + 1] >> 4];
                out += kHex[bytes[i + 1] & 15];
            } else {
                out.append(text.data() + i, len);
            }
            // The loop's own increment steps over the last byte.
            i += len - 1;
        } else {
            // Only this one byte is consumed, so the next is judged afresh: E2 41 gives \xe2A.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void logEngineError(std::string_view text) { writeLog(LogPriority::Error, "engine", text); }

}  // namespace engine
