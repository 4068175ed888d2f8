// Stand-in for the Android log: priority, tag and text, forwarded to the engine's log.
#pragma once

namespace platform {

enum AndroidLogPriority {
    ANDROID_LOG_VERBOSE = 2,
    ANDROID_LOG_DEBUG = 3,
    ANDROID_LOG_INFO = 4,
    ANDROID_LOG_WARN = 5,
    ANDROID_LOG_ERROR = 6,
};

// Writes one line; returns 1 like the real log call.
int androidLogWrite(int priority, const char* tag, const char* text);

}  // namespace platform
