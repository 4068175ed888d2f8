// The key names of scripts and traces.
#include "host/key_names.h"

namespace host {

bool keyCodeOf(const std::string& name, engine::KeyCode& out) {
    if (name == "back")
        out = engine::KeyCode::Back;
    else if (name == "menu")
        out = engine::KeyCode::Menu;
    else if (name == "enter")
        out = engine::KeyCode::Enter;
    else
        return false;
    return true;
}

}  // namespace host
