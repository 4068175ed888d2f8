// The log and the process-wide recorder.
#include "engine/log.h"

#include <string>

#include "engine/recorder.h"

namespace engine {

namespace {
class SilentRecorder : public Recorder {
public:
    void record(const Record&) override {}
};
SilentRecorder silentRecorder;
Recorder* currentRecorder = &silentRecorder;
}  // namespace

Recorder& recorder() { return *currentRecorder; }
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

void logEngineError(std::string_view text) { writeLog(LogPriority::Error, "engine", text); }

}  // namespace engine
