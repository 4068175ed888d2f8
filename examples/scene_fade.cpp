// Changing scenes through a fade: the old scene darkens to black, the new one appears from it. The
// running scene owns its layer; a replacement asked inside a callback waits until that frame's end.
// Runs headless: the program taps the first scene and prints the fade as it goes.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/sprite.h"

namespace {

class Page : public engine::Layer {
public:
    Page(std::string name, const char* image, std::string next) : name_(std::move(name)) {
        addChild(engine::Sprite::create(image))->setPosition(240, 160);
        if (next.empty()) return;
        engine::TouchListener listener;
        listener.onBegan = [next](const engine::Touch&) {
            engine::Director::get().replaceSceneWithFade(1.0f, makeScene(next));
            return true;
        };
        addTouchListener(std::move(listener));
    }
    std::string screenClass() const override { return name_; }

    static std::unique_ptr<engine::Scene> makeScene(const std::string& name) {
        auto scene = engine::Scene::create();
        if (name == "First")
            scene->addChild(std::make_unique<Page>("First", "makeup_bg.png", "Second"));
        else
            scene->addChild(std::make_unique<Page>("Second", "dressup_bg.png", ""));
        return scene;
    }

private:
    std::string name_;
};

}  // namespace

int main(int argc, char** argv) {
    engine::Director& director = engine::Director::get();
    director.setAssetRoot(argc > 1 ? argv[1] : BELLADORA_DEFAULT_ASSETS);
    director.runWithScene(Page::makeScene("First"));
    director.touchBegan({240, 160});
    director.touchEnded({240, 160});
    for (int quarter = 0; quarter <= 5; ++quarter) {
        std::printf("%.2f s: running %s, black %.2f%s\n", quarter / 4.0,
                    director.runningScene()->screenClass().c_str(), director.fadeBlackness(),
                    director.isTransitioning() ? " (fading)" : "");
        for (int i = 0; i < 15; ++i) director.mainLoop(1.0f / 60.0f);
    }
    const bool changed = director.runningScene()->screenClass() == "Second" && !director.isTransitioning();
    director.reset();
    return changed ? 0 : 1;
}
