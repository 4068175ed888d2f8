// The Android log stand-in: every line goes to the engine's log.
#include "platform/android_log.h"

#include "engine/log.h"

namespace platform {

int androidLogWrite(int priority, const char* tag, const char* text) {
    engine::LogPriority p = engine::LogPriority::Info;
    if (priority <= ANDROID_LOG_VERBOSE)
        p = engine::LogPriority::Verbose;
    else if (priority >= ANDROID_LOG_ERROR)
        p = engine::LogPriority::Error;
    else
        p = static_cast<engine::LogPriority>(priority);
    engine::writeLog(p, tag ? tag : "", text ? text : "");
    return 1;
}

}  // namespace platform
