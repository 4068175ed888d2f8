// Helpers the dress-up and showcase tests share: opening a screen, touching nodes, reading the trace.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/app/game_config.h"
#include "game/screens/scenes.h"
#include "support/game_test_support.h"

namespace dressup_test {

using game_test::kLookNames;
using game_test::kScaleX;
using game_test::kScaleY;
using game_test::toDesign;

class SimTest : public game_test::GameTest {
protected:
    void SetUp() override { resetRegistry(); }

    void openDressUp() { open(game::createDressUpSceneScene(), "DressUpScene"); }
    void openFinal() { open(game::createFinalScene(), "Final"); }

    // A point that lies on no wardrobe button, arrow, icon or chrome item.
    static engine::Vec2 neutralPoint() { return {150, 80}; }
};

}  // namespace dressup_test
