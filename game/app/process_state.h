// One reset of everything a process carries from launch to launch.
#pragma once

namespace game {

// Puts the process back as it starts: the sound switch on, all seventeen look variables 0, and the
// engine's particle counters and its record of property lists already reported as broken forgotten.
// Hosts call it before each launch, tests before each simulator, so no run inherits another's state.
// The node arrival counter is left running: it only orders siblings, so its value is never seen.
void resetProcessState();

}  // namespace game
