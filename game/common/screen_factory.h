// Building a screen: a value-initialised (zero-filled) layer, its creation sequence, then a scene of its own.
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"

namespace game {

// Records that a screen's creation sequence has finished (trace kind "screen").
void recordScreenCreated(const std::string& screenClass);

// T has `bool init()`; creation fails (null) when init returns false.
template <class T>
std::unique_ptr<T> createScreenLayer() {
    auto layer = std::make_unique<T>();
    if (!layer->init()) return nullptr;
    recordScreenCreated(layer->screenClass());
    return layer;
}

template <class T>
std::unique_ptr<engine::Scene> createScreenScene() {
    auto layer = createScreenLayer<T>();
    if (!layer) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer));
    return scene;
}

}  // namespace game
