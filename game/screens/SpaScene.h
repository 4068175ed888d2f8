// The SpaScene screen (placeholder until the screen is built).
#pragma once

#include <memory>

#include "engine/node.h"

class SpaScene : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() { return true; }
    std::string screenClass() const override { return "SpaScene"; }
};
