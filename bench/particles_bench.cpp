// Frame cost of particle effects: finished effects left in a screen, and a running effect.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backends/sdl/sdl_backend.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/particles.h"
#include "engine/sprite.h"

namespace {

const std::filesystem::path& assets() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("belladora-particles-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, 0xffffffff);
        IMG_SavePNG(s, (d / "sprite.png").string().c_str());
        SDL_FreeSurface(s);
        auto plist = [&](const char* name, double maxParticles, double lifespan, double duration) {
            std::ofstream(d / name) << "<plist><dict>"
                                    << "<key>maxParticles</key><real>" << maxParticles << "</real>"
                                    << "<key>particleLifespan</key><real>" << lifespan << "</real>"
                                    << "<key>duration</key><real>" << duration << "</real>"
                                    << "<key>angleVariance</key><real>180</real>"
                                    << "<key>speed</key><real>60</real>"
                                    << "<key>startParticleSize</key><real>12</real>"
                                    << "<key>finishParticleSize</key><real>4</real>"
                                    << "<key>startColorAlpha</key><real>1</real>"
                                    << "<key>startColorRed</key><real>1</real>"
                                    << "</dict></plist>";
        };
        plist("burst.plist", 40, 0.3, 0.1);   // a short sparkle, finished after half a second
        plist("stars.plist", 200, 4, -1);     // background stars, for ever
        plist("running.plist", 500, 10, -1);  // a dense endless effect
        return d;
    }();
    return dir;
}

// A typical screen: a background, 40 sprites and one endless star effect; plus `finished` burst
// effects that have played out, as screens that never remove their sparkles accumulate them.
engine::Layer* buildScreen(int finished) {
    engine::Director& d = engine::Director::get();
    d.reset();
    d.setAssetRoot(assets().string());
    d.setParticlesEnabled(true);
    auto scene = engine::Scene::create();
    auto* layer = scene->addChild(std::make_unique<engine::Layer>());
    layer->addChild(engine::Sprite::create("sprite.png"), 0)->setScale(7.5f, 5.0f);
    for (int i = 0; i < 40; ++i)
        layer->addChild(engine::Sprite::create("sprite.png"), 1)->setPosition(float(i * 12), 100);
    layer->addChild(engine::ParticleSystem::create("stars.plist"), 2)->setPosition(240, 160);
    for (int i = 0; i < finished; ++i)
        layer->addChild(engine::ParticleSystem::create("burst.plist"), 100)->setPosition(float(i % 480), 200);
    d.runWithScene(std::move(scene));
    for (int i = 0; i < 300; ++i) d.mainLoop(1.0f / 60);  // five seconds: the bursts are over, the stars full
    return layer;
}

void frame(engine::DrawList& list) {
    engine::Director& d = engine::Director::get();
    d.mainLoop(1.0f / 60);
    d.buildDrawList(list);
    benchmark::DoNotOptimize(list.quads.data());
}

void BM_TypicalScreenFrame(benchmark::State& state) {
    const int finished = int(state.range(0));
    engine::Layer* layer = buildScreen(finished);
    int live = 0;
    for (auto& child : layer->children())
        if (child->type() == engine::NodeType::Particle &&
            !static_cast<const engine::ParticleSystem&>(*child).isFinished())
            ++live;
    engine::DrawList list;
    for (auto _ : state) frame(list);
    state.counters["finishedEffects"] = finished;
    state.counters["liveEffects"] = live;
    state.counters["quads"] = double(list.quads.size());
    engine::Director::get().reset();
}
BENCHMARK(BM_TypicalScreenFrame)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same frame as the desktop player shows it: painted with SDL's software renderer at the window's
// 576 x 768. One renderer for the process, since textures keep their upload for the whole run.
engine::sdl::SdlBackend& paintingBackend() {
    static SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 576, 768, 32, SDL_PIXELFORMAT_RGBA32);
    static SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    static engine::sdl::SdlBackend backend(renderer);
    return backend;
}

void BM_PaintedScreenFrame(benchmark::State& state) {
    engine::Director::get().setBackend(&paintingBackend());
    buildScreen(int(state.range(0)));
    for (auto _ : state) engine::Director::get().mainLoop(1.0f / 60);
    engine::Director::get().reset();
    engine::Director::get().setBackend(nullptr);
}
BENCHMARK(BM_PaintedScreenFrame)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same screen when finished effects drop their per-frame timer (what the scheduler share costs).
void BM_TypicalScreenFrameTimersDropped(benchmark::State& state) {
    engine::Layer* layer = buildScreen(int(state.range(0)));
    for (auto& child : layer->children())
        if (child->type() == engine::NodeType::Particle &&
            static_cast<const engine::ParticleSystem&>(*child).isFinished())
            child->unschedule("particles");
    engine::DrawList list;
    for (auto _ : state) frame(list);
    engine::Director::get().reset();
}
BENCHMARK(BM_TypicalScreenFrameTimersDropped)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The two halves of that frame: stepping (timers, actions, emitters) and building the draw list.
void BM_TypicalScreenStep(benchmark::State& state) {
    buildScreen(int(state.range(0)));
    for (auto _ : state) engine::Director::get().mainLoop(1.0f / 60);
    engine::Director::get().reset();
}
BENCHMARK(BM_TypicalScreenStep)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TypicalScreenDrawList(benchmark::State& state) {
    buildScreen(int(state.range(0)));
    engine::DrawList list;
    for (auto _ : state) {
        engine::Director::get().buildDrawList(list);
        benchmark::DoNotOptimize(list.quads.data());
    }
    engine::Director::get().reset();
}
BENCHMARK(BM_TypicalScreenDrawList)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One dense endless effect on its own: emission, motion and its quads.
void BM_RunningEffect(benchmark::State& state) {
    engine::Director& d = engine::Director::get();
    d.reset();
    d.setAssetRoot(assets().string());
    auto ps = engine::ParticleSystem::create("running.plist");
    for (int i = 0; i < 900; ++i) ps->advance(1.0f / 60);  // the pool is full after ten seconds
    engine::DrawList list;
    for (auto _ : state) {
        ps->advance(1.0f / 60);
        list.quads.clear();
        engine::appendParticleQuads(*ps, engine::Affine{}, 1.0f, list);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["particles"] = double(ps->particles().size());
}
BENCHMARK(BM_RunningEffect)->Unit(benchmark::kMicrosecond);

// The finished effect on its own: what one frame costs an effect that has played out.
void BM_FinishedEffectAdvance(benchmark::State& state) {
    engine::Director& d = engine::Director::get();
    d.reset();
    d.setAssetRoot(assets().string());
    auto ps = engine::ParticleSystem::create("burst.plist");
    for (int i = 0; i < 60; ++i) ps->advance(1.0f / 60);
    if (!ps->isFinished()) state.SkipWithError("the burst did not finish");
    for (auto _ : state) {
        ps->advance(1.0f / 60);
        benchmark::DoNotOptimize(ps.get());
    }
}
BENCHMARK(BM_FinishedEffectAdvance);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(assets());
    return 0;
}
