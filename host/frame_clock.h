// The game's clock: every host steps the game in frames of exactly 1/60 s.
#pragma once

namespace host {

constexpr int kFramesPerSecond = 60;
constexpr double kFrameSeconds = 1.0 / kFramesPerSecond;

}  // namespace host
