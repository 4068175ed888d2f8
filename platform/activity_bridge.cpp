// The Java side as our hosts provide it: a table of static methods, and the activity object.
#include "platform/activity_bridge.h"

#include <map>
#include <tuple>

#include "engine/recorder.h"

namespace platform::jni {

namespace {

using MethodKey = std::tuple<std::string, std::string, std::string>;

std::map<MethodKey, StaticStringMethod>& methods() {
    static std::map<MethodKey, StaticStringMethod> table;
    return table;
}

// Stands for the Android activity; only its address is ever used.
struct Activity {
    int unused = 0;
} activity;

}  // namespace

StaticStringMethod findStaticMethod(const std::string& className, const std::string& method,
                                    const std::string& signature) {
    auto found = methods().find({className, method, signature});
    if (found == methods().end()) return nullptr;
    return found->second;
}

void installHostMethods() {
    methods()[{kActivityClass, "openURL", "(Ljava/lang/String;)V"}] = [](const std::string& text) {
        engine::recorder().record(engine::Record("bridge").add("method", "openURL").add("text", text));
    };
}

void clearHostMethods() { methods().clear(); }

void* activityObject() { return &activity; }

}  // namespace platform::jni
