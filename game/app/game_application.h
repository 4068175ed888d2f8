// The application object: launch, background and foreground, and the native entry point.
#pragma once

#include <memory>

namespace game {

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class GameApplication {
public:
    GameApplication();
    virtual ~GameApplication();
    static ContextAttributes contextAttributes();
    // Runs the launch sequence and shows the home screen; returns true.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};

// The single instance, owned for the life of the process (replaced by a second entry-point call).
GameApplication* gameApplication();

}  // namespace game

// The native entry point the Java side calls when the library is loaded: writes its debug line with tag
// "main" and creates the application object. Returns the JNI version it needs.
extern "C" int JNI_OnLoad(void* vm, void* reserved);
