// The engine's view: the design resolution scenes are laid out in, stretched over the whole window.
#pragma once

#include "engine/geometry.h"

namespace engine {

inline constexpr float kViewWidth = 480.0f;
inline constexpr float kViewHeight = 320.0f;
inline constexpr Size kViewSize{kViewWidth, kViewHeight};

}  // namespace engine
