// Particle effects from particle-editor property lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace engine {

// The largest particle pool an effect may have; larger values in a property list are cut to it.
constexpr int kMaxParticles = 10000;
// Live particles of every effect together (a screen's effects, and the one being faded out): an emitter
// that would go past it emits no more until particles die. The game's screens stay far below it.
constexpr size_t kMaxLiveParticles = 20000;
// Live particles of every effect now.
size_t liveParticles();
// Forgets that the budgets were reported, so a new launch reports them again.
void resetParticleBudgetReports();

// A property list is a few kilobytes, with an embedded image some hundred; a larger file is refused unread.
constexpr uintmax_t kMaxPropertyListBytes = 8u << 20;

// Every setting of a particle-editor property list (missing keys are 0).
struct ParticleConfig {
    int emitterType = 0;  // 0 gravity, 1 radius
    int maxParticles = 0;
    float duration = 0;  // -1: for ever
    float particleLifespan = 0, particleLifespanVariance = 0;
    float angle = 0, angleVariance = 0;
    float speed = 0, speedVariance = 0;
    float gravityx = 0, gravityy = 0;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    float sourcePositionx = 0, sourcePositiony = 0;
    float sourcePositionVariancex = 0, sourcePositionVariancey = 0;
    float startColor[4] = {0, 0, 0, 0}, startColorVariance[4] = {0, 0, 0, 0};
    float finishColor[4] = {0, 0, 0, 0}, finishColorVariance[4] = {0, 0, 0, 0};
    float startParticleSize = 0, startParticleSizeVariance = 0;
    float finishParticleSize = 0, finishParticleSizeVariance = 0;
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    int blendFuncSource = 0, blendFuncDestination = 0;
    std::string textureFileName;
    bool namesTexture = false;     // the key is present, even with an empty name
    std::string textureImageData;  // base64 of gzip or zlib data holding a PNG or TIFF
    bool yCoordFlipped = false;
};

// Reads a property list from memory. Returns false with a reason on malformed input.
bool parseParticleConfig(const std::string& xml, ParticleConfig& out, std::string& error);
// Reads a property list file. Returns false with a reason when missing, not a regular file, larger than
// kMaxPropertyListBytes or malformed.
bool loadParticleConfig(const std::string& path, ParticleConfig& out, std::string& error);

struct Particle {
    Vec2 pos, startPos, dir;
    float radialAccel = 0, tangentialAccel = 0;
    float color[4] = {1, 1, 1, 1}, deltaColor[4] = {0, 0, 0, 0};
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

class ParticleSystem : public Node {
public:
    // An effect from a property-list file under the asset folder. A missing or malformed file is logged
    // with its name and the effect then emits nothing.
    static std::unique_ptr<ParticleSystem> create(const std::string& file);
    ~ParticleSystem() override;
    NodeType type() const override { return NodeType::Particle; }

    const std::string& file() const { return file_; }
    bool loaded() const { return loaded_; }
    const ParticleConfig& config() const { return config_; }
    // Advances the emitter; called by the director every frame while running.
    void advance(float dt);
    bool isActive() const { return active_; }
    // True once a finite effect has stopped emitting and has no live particle left.
    bool isFinished() const { return !active_ && particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    const Texture* texture() const { return texture_; }
    BlendMode blendMode() const { return blend_; }
    float emissionRate() const { return emissionRate_; }

private:
    void emitOne();
    std::string file_;
    ParticleConfig config_;
    bool loaded_ = false;
    bool active_ = false;
    float elapsed_ = 0, emitCounter_ = 0, emissionRate_ = 0;
    std::vector<Particle> particles_;
    const Texture* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;
    uint64_t rng_ = 0;
};

// The effect's texture: `textureFileName` under the asset folder first, else the embedded
// `textureImageData`, else a default round dot. Never null.
const Texture* loadParticleTexture(const ParticleConfig& config, const std::string& plistFile);
// Forgets which particle images were reported, so a new launch reports them again.
void resetParticleImageReports();

struct Affine;
struct DrawList;
// Appends one quad per live particle, placed by the effect node's world transform.
void appendParticleQuads(const ParticleSystem& system, const Affine& world, float alpha, DrawList& out);

}  // namespace engine
