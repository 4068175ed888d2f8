// Stand-in for the Java side: static methods of the activity class looked up by name and signature.
#pragma once

#include <functional>
#include <string>

namespace platform::jni {

// The activity class the game's helper calls into.
constexpr const char* kActivityClass = "org/belladora/game/AppActivity";

// A static void method taking one string; null when the lookup fails.
using StaticStringMethod = std::function<void(const std::string&)>;
StaticStringMethod findStaticMethod(const std::string& className, const std::string& method,
                                    const std::string& signature);

// Our host's Java side: registers "openURL" with signature "(Ljava/lang/String;)V" on the activity
// class, which records a `bridge` record with the text. Tests may clear it to see a failed lookup.
void installHostMethods();
void clearHostMethods();

// The activity object, parent of every ad view.
void* activityObject();

}  // namespace platform::jni
