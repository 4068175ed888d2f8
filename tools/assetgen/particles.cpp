// The pack's particle effects as particle-editor property lists (XML plist, keys in the editor's order).
#include "tools/assetgen/particles.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace assetgen {

namespace {

struct Colour {
    double r, g, b, a;
};

// The settings an effect of the game needs; everything else is written as 0.
struct Recipe {
    int emitterType = 0;
    double maxParticles = 0, duration = 0;
    double lifespan = 0, lifespanVariance = 0;
    double angle = 0, angleVariance = 0;
    double speed = 0, speedVariance = 0;
    double gravityx = 0, gravityy = 0;
    double radialAcceleration = 0, tangentialAcceleration = 0;
    double sourceVariancex = 0, sourceVariancey = 0;
    Colour start{1, 1, 1, 1}, startVariance{0, 0, 0, 0};
    Colour finish{1, 1, 1, 0}, finishVariance{0, 0, 0, 0};
    double startSize = 0, startSizeVariance = 0, finishSize = 0, finishSizeVariance = 0;
    double rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    int blendSource = 770, blendDestination = 1;  // additive glow unless stated
    std::string texture;
};

// Units: an effect's numbers are in its own units, which the game scales: the frame scale for
// "Back_Stars" and "Clean Stars" (design units), 0.375 screen points for the shower water, 1 screen point
// (1.6 design units across) for the steam, and frameScaleY (half a design unit across) for the dress-up
// sparkles. All but the first two come out twice as high as wide; their textures are drawn the other way
// round to make up for it, and their particles do not spin, which would undo that.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> table = [] {
        std::map<std::string, Recipe> t;
        Recipe r;

        r = {};  // Slow twinkling stars all over the screen, for ever.
        r.maxParticles = 60, r.duration = -1, r.lifespan = 3, r.lifespanVariance = 1;
        r.angle = 90, r.angleVariance = 30, r.speed = 14, r.speedVariance = 8;
        r.sourceVariancex = 384, r.sourceVariancey = 512;
        r.start = {1, 1, 0.85, 0.9}, r.startVariance = {0, 0.1, 0.15, 0.1}, r.finish = {1, 0.9, 1, 0};
        r.startSize = 30, r.startSizeVariance = 12, r.finishSize = 10;
        r.rotationEnd = 180, r.rotationEndVariance = 90;
        r.texture = "particle_star.png";
        t["Back_Stars.plist"] = r;

        r = {};  // Spray from the shower head down to the left, onto the face, while the shower is held.
        r.maxParticles = 120, r.duration = -1, r.lifespan = 0.55, r.lifespanVariance = 0.1;
        r.angle = 250, r.angleVariance = 12, r.speed = 260, r.speedVariance = 40;
        r.gravityy = -300, r.sourceVariancex = 14, r.sourceVariancey = 6;
        r.start = {0.75, 0.9, 1, 0.9}, r.startVariance = {0.05, 0.05, 0, 0.1}, r.finish = {0.6, 0.8, 1, 0.15};
        r.startSize = 16, r.startSizeVariance = 4, r.finishSize = 9;
        r.blendSource = 770, r.blendDestination = 771;
        r.texture = "particle_drop.png";
        t["water_Shower.plist"] = r;

        r = {};  // Steam rising from the steamer, for ever while shown.
        r.maxParticles = 40, r.duration = -1, r.lifespan = 2, r.lifespanVariance = 0.5;
        r.angle = 90, r.angleVariance = 15, r.speed = 24, r.speedVariance = 8, r.gravityy = 4;
        r.sourceVariancex = 10, r.sourceVariancey = 3;
        r.start = {1, 1, 1, 0.45}, r.startVariance = {0, 0, 0, 0.1}, r.finish = {1, 1, 1, 0};
        r.startSize = 16, r.startSizeVariance = 4, r.finishSize = 42, r.finishSizeVariance = 8;
        r.blendSource = 770, r.blendDestination = 771;
        r.texture = "particle_smoke.png";
        t["Smoke.plist"] = r;

        r = {};  // A short burst of golden stars over the face when a mask is full or the skin is dry.
        r.maxParticles = 120, r.duration = 0.3, r.lifespan = 0.9, r.lifespanVariance = 0.3;
        r.angle = 90, r.angleVariance = 180, r.speed = 170, r.speedVariance = 60, r.gravityy = -120;
        r.sourceVariancex = 120, r.sourceVariancey = 150;
        r.start = {1, 0.9, 0.4, 1}, r.startVariance = {0, 0.1, 0.3, 0}, r.finish = {1, 1, 1, 0};
        r.startSize = 40, r.startSizeVariance = 10, r.finishSize = 10;
        r.rotationEnd = 360, r.rotationEndVariance = 180;
        r.texture = "particle_star.png";
        t["Clean Stars.plist"] = r;

        r = {};  // Pink sparkles falling over a new hair style.
        r.maxParticles = 90, r.duration = 0.6, r.lifespan = 1, r.lifespanVariance = 0.3;
        r.angle = 270, r.angleVariance = 30, r.speed = 60, r.speedVariance = 30, r.gravityy = -80;
        r.sourceVariancex = 120, r.sourceVariancey = 20;
        r.start = {1, 0.7, 0.9, 1}, r.startVariance = {0, 0.2, 0.1, 0}, r.finish = {1, 1, 1, 0};
        r.startSize = 54, r.startSizeVariance = 14, r.finishSize = 12;
        r.texture = "particle_sparkle.png";
        t["Hair_partical.plist"] = r;

        r = {};  // A burst of blue stars around a new dress, necklace, shoes or bag.
        r.maxParticles = 80, r.duration = 0.4, r.lifespan = 0.8, r.lifespanVariance = 0.2;
        r.angle = 90, r.angleVariance = 180, r.speed = 160, r.speedVariance = 50;
        r.sourceVariancex = 40, r.sourceVariancey = 40;
        r.start = {0.35, 0.6, 1, 1}, r.startVariance = {0.1, 0.1, 0, 0}, r.finish = {0.6, 0.8, 1, 0};
        r.startSize = 64, r.startSizeVariance = 14, r.finishSize = 8;
        r.texture = "particle_sparkle.png";
        t["star_blue.plist"] = r;

        r = {};  // A small twinkle at an ear, a hand or an eye.
        r.maxParticles = 40, r.duration = 0.3, r.lifespan = 0.6, r.lifespanVariance = 0.2;
        r.angle = 90, r.angleVariance = 180, r.speed = 70, r.speedVariance = 20;
        r.sourceVariancex = 6, r.sourceVariancey = 6;
        r.start = {1, 0.9, 0.5, 1}, r.startVariance = {0, 0.1, 0.3, 0}, r.finish = {1, 1, 1, 0};
        r.startSize = 44, r.startSizeVariance = 10, r.finishSize = 6;
        r.texture = "particle_sparkle.png";
        t["star_earring.plist"] = r;
        return t;
    }();
    return table;
}

Recipe genericRecipe() {
    Recipe r;
    r.maxParticles = 30, r.duration = 0.3, r.lifespan = 0.6, r.angle = 90, r.angleVariance = 180,
    r.speed = 80;
    r.startSize = 24, r.finishSize = 4;
    r.texture = "particle_star.png";
    return r;
}

const Recipe& recipeFor(const std::string& file) {
    static const Recipe generic = genericRecipe();
    auto it = recipes().find(file);
    return it == recipes().end() ? generic : it->second;
}

std::string number(double v) {
    // Integers as <integer>, the rest as <real>; printed the same way on every run.
    if (v == std::floor(v) && std::fabs(v) < 1e9)
        return "<integer>" + std::to_string(static_cast<long long>(v)) + "</integer>";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return std::string("<real>") + buf + "</real>";
}

std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string particleTexture(const std::string& file) { return recipeFor(file).texture; }

std::string particlePlist(const std::string& file) {
    const Recipe& r = recipeFor(file);
    // Keys sorted as the editors write them.
    std::map<std::string, std::string> keys;
    auto put = [&](const std::string& k, double v) { keys[k] = number(v); };
    put("emitterType", r.emitterType);
    put("maxParticles", r.maxParticles);
    put("duration", r.duration);
    put("particleLifespan", r.lifespan);
    put("particleLifespanVariance", r.lifespanVariance);
    put("angle", r.angle);
    put("angleVariance", r.angleVariance);
    put("speed", r.speed);
    put("speedVariance", r.speedVariance);
    put("gravityx", r.gravityx);
    put("gravityy", r.gravityy);
    put("radialAcceleration", r.radialAcceleration);
    put("radialAccelVariance", 0);
    put("tangentialAcceleration", r.tangentialAcceleration);
    put("tangentialAccelVariance", 0);
    put("sourcePositionx", 0);
    put("sourcePositiony", 0);
    put("sourcePositionVariancex", r.sourceVariancex);
    put("sourcePositionVariancey", r.sourceVariancey);
    const char* parts[4] = {"Red", "Green", "Blue", "Alpha"};
    const double start[4] = {r.start.r, r.start.g, r.start.b, r.start.a};
    const double startVar[4] = {r.startVariance.r, r.startVariance.g, r.startVariance.b, r.startVariance.a};
    const double finish[4] = {r.finish.r, r.finish.g, r.finish.b, r.finish.a};
    const double finishVar[4] = {r.finishVariance.r, r.finishVariance.g, r.finishVariance.b,
                                 r.finishVariance.a};
    for (int i = 0; i < 4; ++i) {
        put(std::string("startColor") + parts[i], start[i]);
        put(std::string("startColorVariance") + parts[i], startVar[i]);
        put(std::string("finishColor") + parts[i], finish[i]);
        put(std::string("finishColorVariance") + parts[i], finishVar[i]);
    }
    put("startParticleSize", r.startSize);
    put("startParticleSizeVariance", r.startSizeVariance);
    put("finishParticleSize", r.finishSize);
    put("finishParticleSizeVariance", r.finishSizeVariance);
    put("rotationStart", r.rotationStart);
    put("rotationStartVariance", r.rotationStartVariance);
    put("rotationEnd", r.rotationEnd);
    put("rotationEndVariance", r.rotationEndVariance);
    put("maxRadius", 0);
    put("maxRadiusVariance", 0);
    put("minRadius", 0);
    put("minRadiusVariance", 0);
    put("rotatePerSecond", 0);
    put("rotatePerSecondVariance", 0);
    put("blendFuncSource", r.blendSource);
    put("blendFuncDestination", r.blendDestination);
    std::string name = file.substr(0, file.rfind('.'));
    keys["configName"] = "<string>" + escape(name) + "</string>";
    keys["textureFileName"] = "<string>" + escape(r.texture) + "</string>";

    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [k, v] : keys) xml += "\t<key>" + k + "</key>\n\t" + v + "\n";
    xml += "</dict>\n</plist>\n";
    return xml;
}

}  // namespace assetgen
