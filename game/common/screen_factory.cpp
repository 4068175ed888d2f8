// The trace record that marks a finished screen creation.
#include "game/common/screen_factory.h"

#include "engine/recorder.h"

namespace game {

void recordScreenCreated(const std::string& screenClass) {
    engine::recorder().record(engine::Record("screen").add("class", screenClass));
}

}  // namespace game
