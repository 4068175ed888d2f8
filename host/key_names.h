// The key names of scripts and traces.
#pragma once

#include <string>

#include "engine/events.h"

namespace host {

// "back", "menu" and "enter"; false for any other name.
bool keyCodeOf(const std::string& name, engine::KeyCode& out);

}  // namespace host
