// A particle effect from a particle-editor property list, and the draw list a host would paint.
// Runs headless: the program lets the effect run for a second and counts what there is to draw.
#include "engine/particles.h"

#include <cstdio>
#include <memory>

#include "engine/director.h"
#include "engine/draw_list.h"

int main(int argc, char** argv) {
    engine::Director& director = engine::Director::get();
    director.setAssetRoot(argc > 1 ? argv[1] : BELLADORA_DEFAULT_ASSETS);
    director.setParticlesEnabled(true);  // emitters run (the simulator leaves them off unless asked)

    auto scene = engine::Scene::create();
    auto* layer = scene->addChild(std::make_unique<engine::Layer>());
    engine::ParticleSystem* steam = layer->addChild(engine::ParticleSystem::create("Smoke.plist"));
    steam->setPosition(240, 160);
    director.runWithScene(std::move(scene));

    for (int tenth = 1; tenth <= 10; ++tenth) {
        for (int i = 0; i < 6; ++i) director.mainLoop(1.0f / 60.0f);
        std::printf("%.1f s: %zu live particles\n", tenth / 10.0, steam->particles().size());
    }
    // One textured quad per live particle, in view points, drawn on top of everything before it.
    engine::DrawList frame;
    director.buildDrawList(frame);
    std::printf("the frame has %zu quads in a %.0f x %.0f view\n", frame.quads.size(), frame.viewWidth,
                frame.viewHeight);
    const bool drawn = steam->loaded() && !steam->particles().empty() && !frame.quads.empty();
    director.reset();
    return drawn ? 0 : 1;
}
