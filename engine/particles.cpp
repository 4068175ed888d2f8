// Reading particle-editor property lists and creating effect nodes from them.
#include "engine/particles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <pugixml.hpp>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/asset_file.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/particle_emitter.h"
#include "engine/short_decimal.h"

namespace engine {

namespace {

// A property list's values by key, sorted, each text as the parsed document holds it (alive while it
// is). A key given twice keeps its last value, as an editor reading the file would.
class Values {
public:
    Values() { entries_.reserve(64); }
    void add(const char* key, const char* text) { entries_.push_back({key, text}); }
    void sort() {
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const Entry& a, const Entry& b) { return a.key < b.key; });
    }
    const char* find(std::string_view key) const {
        auto it = std::upper_bound(entries_.begin(), entries_.end(), key,
                                   [](std::string_view k, const Entry& e) { return k < e.key; });
        return it != entries_.begin() && (it - 1)->key == key ? (it - 1)->text : nullptr;
    }

private:
    struct Entry {
        std::string_view key;
        const char* text;
    };
    std::vector<Entry> entries_;
};

// No effect comes near this magnitude in any value; beyond it the emitter's arithmetic would overflow.
constexpr double kMaxMagnitude = 1e6;

double real(const Values& v, const char* key) {
    const char* text = v.find(key);
    if (!text) return 0.0;
    // Nearly every value of an effect is a short decimal ("120", "-0.35").
    double d;
    if (!readShortDecimal(text, text + std::strlen(text), d)) d = std::strtod(text, nullptr);
    if (!std::isfinite(d)) return 0.0;  // "inf", "nan" or past the double range: no value of an effect
    return std::clamp(d, -kMaxMagnitude, kMaxMagnitude);
}

float num(const Values& v, const char* key) { return float(real(v, key)); }

// A whole value (emitter type, blend factors); reals are truncated, and the range is checked before the
// conversion, which is undefined for a value an int cannot hold.
int whole(const Values& v, const char* key) {
    const double d = real(v, key);
    return d > double(INT_MIN) && d < double(INT_MAX) ? int(d) : 0;
}

}  // namespace

uint64_t effectCounter = 0;
// Property lists already reported as missing or broken in this launch: each is logged once.
std::set<std::string>& reportedFiles() {
    static std::set<std::string> files;
    return files;
}
void resetParticleSeeds() {
    effectCounter = 0;
    reportedFiles().clear();
    resetParticleImageReports();
    resetParticleBudgetReports();
}

namespace {}  // namespace

bool parseParticleConfig(const std::string& xml, ParticleConfig& out, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size());
    if (!res) {
        error = std::string("not a property list: ") + res.description();
        return false;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        error = "no <dict> in the property list";
        return false;
    }
    Values v;
    const char* key = nullptr;
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        const std::string_view tag = n.name();
        if (tag == "key") {
            key = n.text().as_string();
            continue;
        }
        if (!key) {
            error = "value <" + std::string(tag) + "> without a key";
            return false;
        }
        v.add(key, tag == "true" ? "1" : tag == "false" ? "0" : n.text().as_string());
        key = nullptr;
    }
    v.sort();
    ParticleConfig c;
    c.emitterType = whole(v, "emitterType");
    // Values may be reals ("317.85"): truncated. A pool beyond kMaxParticles would stall the frame loop or
    // exhaust memory; no effect of the game comes near it.
    const double maxParticles = real(v, "maxParticles");
    c.maxParticles = maxParticles >= 0 && maxParticles <= kMaxParticles ? int(maxParticles)
                     : maxParticles > kMaxParticles                     ? kMaxParticles
                                                                        : 0;
    c.duration = num(v, "duration");
    c.particleLifespan = num(v, "particleLifespan");
    c.particleLifespanVariance = num(v, "particleLifespanVariance");
    c.angle = num(v, "angle");
    c.angleVariance = num(v, "angleVariance");
    c.speed = num(v, "speed");
    c.speedVariance = num(v, "speedVariance");
    c.gravityx = num(v, "gravityx");
    c.gravityy = num(v, "gravityy");
    c.radialAcceleration = num(v, "radialAcceleration");
    c.radialAccelVariance = num(v, "radialAccelVariance");
    c.tangentialAcceleration = num(v, "tangentialAcceleration");
    c.tangentialAccelVariance = num(v, "tangentialAccelVariance");
    c.sourcePositionx = num(v, "sourcePositionx");
    c.sourcePositiony = num(v, "sourcePositiony");
    c.sourcePositionVariancex = num(v, "sourcePositionVariancex");
    c.sourcePositionVariancey = num(v, "sourcePositionVariancey");
    const char* const start[4] = {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha"};
    const char* const startVariance[4] = {"startColorVarianceRed", "startColorVarianceGreen",
                                          "startColorVarianceBlue", "startColorVarianceAlpha"};
    const char* const finish[4] = {"finishColorRed", "finishColorGreen", "finishColorBlue",
                                   "finishColorAlpha"};
    const char* const finishVariance[4] = {"finishColorVarianceRed", "finishColorVarianceGreen",
                                           "finishColorVarianceBlue", "finishColorVarianceAlpha"};
    for (int i = 0; i < 4; ++i) {
        c.startColor[i] = num(v, start[i]);
        c.startColorVariance[i] = num(v, startVariance[i]);
        c.finishColor[i] = num(v, finish[i]);
        c.finishColorVariance[i] = num(v, finishVariance[i]);
    }
    c.startParticleSize = num(v, "startParticleSize");
    c.startParticleSizeVariance = num(v, "startParticleSizeVariance");
    c.finishParticleSize = num(v, "finishParticleSize");
    c.finishParticleSizeVariance = num(v, "finishParticleSizeVariance");
    c.rotationStart = num(v, "rotationStart");
    c.rotationStartVariance = num(v, "rotationStartVariance");
    c.rotationEnd = num(v, "rotationEnd");
    c.rotationEndVariance = num(v, "rotationEndVariance");
    c.maxRadius = num(v, "maxRadius");
    c.maxRadiusVariance = num(v, "maxRadiusVariance");
    c.minRadius = num(v, "minRadius");
    c.minRadiusVariance = num(v, "minRadiusVariance");
    c.rotatePerSecond = num(v, "rotatePerSecond");
    c.rotatePerSecondVariance = num(v, "rotatePerSecondVariance");
    c.blendFuncSource = whole(v, "blendFuncSource");
    c.blendFuncDestination = whole(v, "blendFuncDestination");
    if (const char* name = v.find("textureFileName")) {
        c.textureFileName = name;
        c.namesTexture = true;
    }
    if (const char* data = v.find("textureImageData")) c.textureImageData = data;
    // Editors write 1 for files in our y-up orientation and -1 for files made for y-down screens.
    c.yCoordFlipped = num(v, "yCoordFlipped") < 0.0f;
    out = std::move(c);
    return true;
}

bool loadParticleConfig(const std::string& path, ParticleConfig& out, std::string& error) {
    std::string text;
    if (!readRegularFile(path, kMaxPropertyListBytes, text, error)) return false;
    return parseParticleConfig(text, out, error);
}

namespace {

// The last effect read from each file in this process, with the text it came from. The game makes the
// same few effects again and again (a burst of clean stars on every wipe): the file is still read every
// time, but the same text is not parsed again. Only effects that loaded are kept.
struct KnownEffect {
    std::string text;
    ParticleConfig config;
};

std::unordered_map<std::string, KnownEffect>& knownEffects() {
    static auto* k = new std::unordered_map<std::string, KnownEffect>;  // lives for the process
    return *k;
}

bool loadEffect(const std::string& path, ParticleConfig& out, std::string& error) {
    // Read into the same storage every time: a file read again is compared where it was read before.
    static std::string& text = *new std::string;  // lives for the process
    if (!readRegularFile(path, kMaxPropertyListBytes, text, error)) return false;
    auto& known = knownEffects();
    auto it = known.find(path);
    if (it != known.end() && it->second.text == text) {
        out = it->second.config;
        return true;
    }
    if (!parseParticleConfig(text, out, error)) return false;
    known.insert_or_assign(path, KnownEffect{text, out});
    return true;
}

}  // namespace

std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    auto p = std::unique_ptr<ParticleSystem>(new ParticleSystem);
    p->file_ = file;
    Director& d = Director::get();
    std::string error = assetNameProblem(file);
    if (!error.empty() || !loadEffect(d.assetPath(file), p->config_, error)) {
        if (reportedFiles().insert(file).second)
            logEngineError("cannot load particle effect \"" + file + "\": " + error);
        p->loaded_ = false;
        p->active_ = false;
    } else {
        p->loaded_ = true;
        p->active_ = true;
        p->emissionRate_ = p->config_.particleLifespan > 0
                               ? float(p->config_.maxParticles) / p->config_.particleLifespan
                               : 0.0f;
        p->texture_ = loadParticleTexture(p->config_, file);
        p->blend_ = blendModeFor(p->config_.blendFuncSource, p->config_.blendFuncDestination);
        p->rng_ = d.seed() * 0x9E3779B97F4A7C15ull + (++effectCounter) * 0xBF58476D1CE4E5B9ull;
        ParticleSystem* raw = p.get();
        // The game never removes its effects; a finished one leaves the frame loop altogether. With
        // emitters off (a host that draws nothing) an effect never joins it: dozens of them would be
        // stepped every frame to do nothing.
        if (d.particlesEnabled())
            p->schedule(
                [raw](float dt) {
                    if (!Director::get().particlesEnabled()) return;
                    raw->advance(dt);
                    if (raw->isFinished()) raw->unschedule("particles");
                },
                "particles", 0);
    }
    return p;
}

}  // namespace engine
