// The engine's per-process managers, each in a file of its own: the scheduler (timers and updates), the
// action manager (running actions) and the event dispatcher (touch and key listeners), keyed by node.
#pragma once

#include "engine/action_manager.h"
#include "engine/event_dispatcher.h"
#include "engine/scheduler.h"

namespace engine {

// Restarts the per-effect random streams (a fresh launch).
void resetParticleSeeds();

}  // namespace engine
