// Particle emission and motion for both emitter modes, and the quads that draw the live particles.
//
// Particles live in the effect node's own space: the emitter sits at the node's origin and a particle
// keeps moving with the node after it was emitted (a spray follows the shower it hangs from). Positions
// in particles() are in the editor's space; a file with yCoordFlipped is mirrored vertically when drawn.
#include "engine/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/particle_clip.h"
#include "engine/particles.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

uint8_t toByte(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

size_t gLive = 0;
bool gToldHeldBack = false;  // once a launch, like a broken file

}  // namespace

void resetParticleBudgetReports() {
    gToldHeldBack = false;
    resetParticleAreaReport();
}

size_t liveParticles() { return gLive; }

ParticleSystem::~ParticleSystem() { gLive -= particles_.size(); }

BlendMode blendModeFor(int src, int dst) {
    constexpr int kOne = 1, kOneMinusSrcAlpha = 771;
    if (dst == kOne) return BlendMode::Additive;
    if (src == kOne && dst == kOneMinusSrcAlpha) return BlendMode::Premultiplied;
    return BlendMode::Alpha;  // (770, 771) and anything unknown
}

void ParticleSystem::advance(float dt) {
    // A finished finite effect stays in the tree for ever; it must cost next to nothing.
    if (!active_ && particles_.empty()) return;
    if (dt <= 0) return;
    // create() seeds the stream from the director's seed and the effect's number; this only covers an
    // effect that somehow missed it.
    if (rng_ == 0) rng_ = Director::get().seed() | 1;

    const size_t capacity = size_t(std::max(0, config_.maxParticles));
    auto room = [this, capacity] {
        if (particles_.size() >= capacity) return false;
        if (gLive < kMaxLiveParticles) return true;
        if (!gToldHeldBack)
            logEngineError("particle effect \"" + file_ + "\" held back: " +
                           std::to_string(kMaxLiveParticles) + " particles live in all effects together");
        gToldHeldBack = true;
        return false;
    };
    if (active_) {
        if (config_.particleLifespan <= 0) {
            // No lifespan means no rate: the whole pool goes out at once.
            while (room()) emitOne();
        } else if (emissionRate_ > 0) {
            const float interval = 1.0f / emissionRate_;
            if (particles_.size() < capacity) emitCounter_ += dt;
            while (room() && emitCounter_ > interval) {
                emitOne();
                emitCounter_ -= interval;
            }
            // Held back by the other effects: no burst of the time waited once they make room.
            if (gLive >= kMaxLiveParticles) emitCounter_ = std::min(emitCounter_, interval);
        }
        elapsed_ += dt;
        if (config_.duration >= 0 && elapsed_ > config_.duration) active_ = false;
    }

    const bool gravityMode = config_.emitterType == 0;
    const Vec2 gravity{config_.gravityx, config_.gravityy};
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (gravityMode) {
            Vec2 radial{0, 0};
            const float len = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
            if (len > 0) radial = p.pos * (1.0f / len);
            const Vec2 tangential{-radial.y, radial.x};
            const Vec2 accel = gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
            p.dir = p.dir + accel * dt;
            p.pos = p.pos + p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        for (int c = 0; c < 4; ++c) p.color[c] += p.deltaColor[c] * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (kept != i) particles_[kept] = p;
        ++kept;
    }
    gLive -= particles_.size() - kept;
    particles_.resize(kept);
    // The game keeps every finished effect; it should not keep their particle buffers too.
    if (!active_ && particles_.empty()) particles_.shrink_to_fit();
}

void ParticleSystem::emitOne() {
    ParticleRandom rnd(rng_);
    auto vary = [&rnd](float base, float variance) { return base + variance * rnd.minusOneToOne(); };
    const ParticleConfig& c = config_;
    Particle p;

    p.timeToLive = std::max(0.0f, vary(c.particleLifespan, c.particleLifespanVariance));
    const float life = p.timeToLive;
    auto perSecond = [life](float from, float to) { return life > 0 ? (to - from) / life : 0.0f; };

    // One draw after the other: the order of a call's arguments differs between compilers, and every
    // build must place the same particles (y first, as the desktop build always did).
    const float startY = vary(0, c.sourcePositionVariancey);
    const float startX = vary(0, c.sourcePositionVariancex);
    p.startPos = Vec2(startX, startY);
    p.pos = p.startPos;

    for (int k = 0; k < 4; ++k) {
        const float start = clamp01(vary(c.startColor[k], c.startColorVariance[k]));
        const float finish = clamp01(vary(c.finishColor[k], c.finishColorVariance[k]));
        p.color[k] = start;
        p.deltaColor[k] = perSecond(start, finish);
    }

    p.size = std::max(0.0f, vary(c.startParticleSize, c.startParticleSizeVariance));
    if (c.finishParticleSize == -1.0f) {
        p.deltaSize = 0;
    } else {
        const float finish = std::max(0.0f, vary(c.finishParticleSize, c.finishParticleSizeVariance));
        p.deltaSize = perSecond(p.size, finish);
    }

    p.rotation = vary(c.rotationStart, c.rotationStartVariance);
    p.deltaRotation = perSecond(p.rotation, vary(c.rotationEnd, c.rotationEndVariance));

    const float angle = vary(c.angle, c.angleVariance) * kDegToRad;
    if (c.emitterType == 0) {
        const float speed = vary(c.speed, c.speedVariance);
        p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = vary(c.radialAcceleration, c.radialAccelVariance);
        p.tangentialAccel = vary(c.tangentialAcceleration, c.tangentialAccelVariance);
    } else {
        p.radius = vary(c.maxRadius, c.maxRadiusVariance);
        const float endRadius = vary(c.minRadius, c.minRadiusVariance);
        p.deltaRadius = c.minRadius == -1.0f ? 0.0f : perSecond(p.radius, endRadius);
        p.angle = angle;
        p.degreesPerSecond = vary(c.rotatePerSecond, c.rotatePerSecondVariance) * kDegToRad;
        p.pos = Vec2(-std::cos(angle) * p.radius, -std::sin(angle) * p.radius);
    }
    particles_.push_back(p);
    ++gLive;
}

void appendParticleQuads(const ParticleSystem& system, const Affine& world, float alpha, DrawList& out) {
    const auto& particles = system.particles();
    if (particles.empty()) return;
    // The scene walk hands over the effect's own opacity already multiplied by its ancestors'.
    const float fade = alpha;
    const float ySign = system.config().yCoordFlipped ? -1.0f : 1.0f;
    const BlendMode blend = system.blendMode();
    const bool premultiply = blend == BlendMode::Premultiplied;
    for (const Particle& p : particles) {
        DrawQuad q;
        q.texture = system.texture();
        q.blend = blend;
        q.node = &system;
        const float a = clamp01(p.color[3]) * fade;
        const float rgbScale = premultiply ? a : 1.0f;
        const uint8_t r = toByte(p.color[0] * rgbScale), g = toByte(p.color[1] * rgbScale),
                      b = toByte(p.color[2] * rgbScale), ab = toByte(a);
        // Rotation is clockwise in degrees, as for nodes.
        const float half = p.size * 0.5f;
        float cs = half, sn = 0;
        if (p.rotation != 0) {
            const float rad = p.rotation * kDegToRad;
            cs = std::cos(rad) * half;
            sn = std::sin(rad) * half;
        }
        const Vec2 centre{p.pos.x, p.pos.y * ySign};
        const Vec2 corner[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int k = 0; k < 4; ++k) {
            const Vec2 local{centre.x + corner[k].x * cs + corner[k].y * sn,
                             centre.y - corner[k].x * sn + corner[k].y * cs};
            const Vec2 v = world.apply(local);
            q.v[k] = DrawVertex{v.x, v.y, uv[k][0], uv[k][1], r, g, b, ab};
        }
        appendParticleQuad(q, out);
    }
}

}  // namespace engine
