// Engine speed: a frame of moving sprites and one touch through listeners at several counts, building a
// 300-sprite scene.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/runtime.h"
#include "engine/sprite.h"

using namespace engine;

namespace {

std::string imageFolder() {
    static std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("belladora-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        for (int i = 0; i < 100; ++i) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16 + i % 7, 16, 32, SDL_PIXELFORMAT_RGBA8888);
            SDL_FillRect(s, nullptr, 0xff00ffff);
            IMG_SavePNG(s, (d / ("img" + std::to_string(i) + ".png")).string().c_str());
            SDL_FreeSurface(s);
        }
        return d.string();
    }();
    return dir;
}

// Stops every action, timer and listener at once before the scene goes, so taking down a hundred
// thousand nodes does not cost each node a search of the managers (that is not what is measured).
void tearDown() {
    actionManager().clear();
    scheduler().clear();
    eventDispatcher().clear();
    Director::get().reset();
}

void freshDirector() {
    Director& d = Director::get();
    d.reset();
    d.setAssetRoot(imageFolder());
}

// Also at other counts: the cost a sprite should stay the same from a thousand to a hundred thousand.
void BM_FrameOfMovingSprites(benchmark::State& state) {
    freshDirector();
    auto scene = Scene::create();
    Layer* layer = scene->addChild(std::make_unique<Layer>());
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        Sprite* s = layer->addChild(Sprite::create("img" + std::to_string(i % 100) + ".png"), i % 5);
        s->runAction(MoveTo::create(1e6f, {float(i % 480), float(i % 320)}));
    }
    Director::get().runWithScene(std::move(scene));
    for (auto _ : state) Director::get().mainLoop(1.0f / 60.0f);
    state.counters["nsPerSprite"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    tearDown();
}
BENCHMARK(BM_FrameOfMovingSprites)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// What the same moves cost a hand-written loop over packed arrays, one cache line a sprite's position
// and one its move, with no engine code: how much of the growth from 1,000 to 100,000 is this machine's
// memory rather than the engine's layout.
void BM_PackedMovesByHand(benchmark::State& state) {
    struct alignas(64) Position {
        float x = 0, y = 0;
    };
    struct alignas(64) Move {
        Position* target;
        double elapsed;
        float duration, fromX, fromY, toX, toY;
    };
    const int count = int(state.range(0));
    std::vector<Position> positions(static_cast<size_t>(count));
    std::vector<Move> moves;
    moves.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        moves.push_back({&positions[size_t(i)], 0.0, 1e6f, 0, 0, float(i % 480), float(i % 320)});
    for (auto _ : state) {
        for (Move& m : moves) {
            m.elapsed += 1.0 / 60.0;
            const auto t = float(m.elapsed / m.duration);
            m.target->x = m.fromX + (m.toX - m.fromX) * t;
            m.target->y = m.fromY + (m.toY - m.fromY) * t;
        }
        benchmark::ClobberMemory();
    }
    state.counters["nsPerSprite"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PackedMovesByHand)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TouchThroughListeners(benchmark::State& state) {
    freshDirector();
    auto scene = Scene::create();
    Layer* layer = scene->addChild(std::make_unique<Layer>());
    int hits = 0;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        Node* n = layer->addChild(Sprite::create("img1.png"), i % 3);
        n->addTouchListener({.onBegan = [&hits, n](const Touch& t) {
            if (n->boundingBox().containsPoint(t.location)) ++hits;
            return false;
        }});
    }
    Director::get().runWithScene(std::move(scene));
    for (auto _ : state) Director::get().touchBegan({5, 5});
    benchmark::DoNotOptimize(hits);
    state.counters["nsPerListener"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    tearDown();
}
BENCHMARK(BM_TouchThroughListeners)->Arg(100)->Arg(200)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Build300SpritesFromCachedImages(benchmark::State& state) {
    freshDirector();
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) {
        names.push_back("img" + std::to_string(i) + ".png");
        Director::get().textureCache().get(names.back());
    }
    for (auto _ : state) {
        auto scene = Scene::create();
        Layer* layer = scene->addChild(std::make_unique<Layer>());
        for (int i = 0; i < 300; ++i) {
            Sprite* s = layer->addChild(Sprite::create(names[size_t(i % 100)]), i % 4);
            s->setPosition(float(i), float(i));
            s->setScale(0.625f, 0.3125f);
        }
        benchmark::DoNotOptimize(scene.get());
    }
}
BENCHMARK(BM_Build300SpritesFromCachedImages)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
