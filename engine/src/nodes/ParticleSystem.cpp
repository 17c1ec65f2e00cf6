/*
 * Simulates a particle emitter and draws it as one batch of textured quads. Each update emits what
 * is due, advances the emission clock, then ages and moves the living particles, and at the end
 * may take a finished node off its parent; draw turns the survivors into triangles. A particle
 * copies its speed, accelerations, colours and sizes at birth, while gravity and the source
 * position are read afresh on each step. Random values come from a generator per system, seeded
 * from a shared seed and a creation counter, so the order in which systems are created matters.
 */
#include "engine/nodes/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"

namespace engine {

uint64_t ParticleSystem::defaultSeed_ = 1;
// Mixed into each new system's seed, so that two systems created in a row do not emit the same
// pattern.
uint64_t ParticleSystem::systemsCreated_ = 0;

namespace {

// Spreads neighbouring seeds (seed + 1, seed + 2, ...) over the whole state space.
uint64_t splitMix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// r, g, b and a are random factors from -1 up to 1. The sum is clamped per channel: 0.7 with a
// variance of 0.5 and a factor of 0.8 gives 1.1, which becomes 1.
Color4F varied(Color4F base, Color4F var, float r, float g, float b, float a) {
    return {clamp01(base.r + var.r * r), clamp01(base.g + var.g * g), clamp01(base.b + var.b * b),
            clamp01(base.a + var.a * a)};
}

uint8_t toByte(float channel) { return static_cast<uint8_t>(std::lround(clamp01(channel) * 255)); }

}  // namespace

ParticleSystem::ParticleSystem(int totalParticles) {
    // Xorshift must not start from 0, where it stays forever.
    rngState_ = splitMix64(defaultSeed_ ^ splitMix64(systemsCreated_++)) | 1;
    setTotalParticles(totalParticles);
}

// Restarting the counter makes the systems created from here on repeat the same series of seeds.
// Existing systems keep their current state.
void ParticleSystem::setDefaultSeed(uint64_t seed) {
    defaultSeed_ = seed;
    systemsCreated_ = 0;
}

float ParticleSystem::randomMinus1To1() {
    // xorshift64*
    rngState_ ^= rngState_ >> 12;
    rngState_ ^= rngState_ << 25;
    rngState_ ^= rngState_ >> 27;
    const uint64_t bits = (rngState_ * 0x2545F4914F6CDD1Dull) >> 40;  // 24 bits: exact in a float
    // Maps 0 to -1, 2^23 to 0 and the largest value, 2^24 - 1, to just under 1, so 1 itself is
    // never returned.
    return static_cast<float>(bits) / static_cast<float>(1u << 23) - 1.0f;
}

Ptr<ParticleSystem> ParticleSystem::create(int totalParticles) {
    return Ptr<ParticleSystem>(new ParticleSystem(totalParticles));
}

Ptr<ParticleSystem> ParticleSystem::createFlower() {
    Ptr<ParticleSystem> p = create(250);
    const Size win = Director::instance().getWinSize();
    p->setPosition(win.width / 2, win.height / 2);
    p->setDuration(kDurationInfinity);
    p->setGravity({0, 0});
    p->setSpeed(80);
    p->setSpeedVar(10);
    p->setRadialAccel(-60);
    p->setRadialAccelVar(0);
    p->setTangentialAccel(15);
    p->setTangentialAccelVar(0);
    p->setAngle(90);
    p->setAngleVar(360);
    p->setLife(4);
    p->setLifeVar(1);
    p->setStartSize(30);
    p->setStartSizeVar(10);
    // A marker that emitParticle compares with ==: each particle then keeps its own random start
    // size, and the end size variance is not used.
    p->setEndSize(kStartSizeEqualToEndSize);
    p->setEndSizeVar(0);
    // 62.5 a second over a mean life of 4 s keeps about 250 alive, which is the capacity.
    p->setEmissionRate(250 / 4.0f);
    p->setStartColor({0.5f, 0.5f, 0.5f, 1});
    p->setStartColorVar({0.5f, 0.5f, 0.5f, 0.5f});
    p->setEndColor({0, 0, 0, 1});
    p->setEndColorVar({0, 0, 0, 0});
    p->setBlendAdditive(true);
    return p;
}

Ptr<ParticleSystem> ParticleSystem::createSnow() {
    Ptr<ParticleSystem> p = create(700);
    const Size win = Director::instance().getWinSize();
    // Just above the top edge, so that flakes drift in rather than pop up.
    p->setPosition(win.width / 2, win.height + 10);
    // Spreads flakes over the full width: for a window 480 wide, x is 240 ± 240.
    p->setPosVar({win.width / 2, 0});
    p->setDuration(kDurationInfinity);
    p->setGravity({0, -1});
    p->setSpeed(5);
    p->setSpeedVar(1);
    p->setRadialAccel(0);
    p->setRadialAccelVar(1);
    p->setTangentialAccel(0);
    p->setTangentialAccelVar(1);
    p->setAngle(-90);
    p->setAngleVar(5);
    p->setLife(45);
    p->setLifeVar(15);
    p->setStartSize(10);
    p->setStartSizeVar(5);
    p->setEndSize(kStartSizeEqualToEndSize);
    // At most 10 * 60 s = 600 flakes live at once, so the capacity of 700 does not hold emission
    // back.
    p->setEmissionRate(10);
    p->setStartColor({0.9f, 0.9f, 0.9f, 1});
    p->setStartColorVar({0, 0, 0.1f, 0});
    p->setEndColor({1, 1, 1, 0});
    p->setEndColorVar({0, 0, 0, 0});
    p->setBlendAdditive(false);
    return p;
}

Ptr<ParticleSystem> ParticleSystem::createExplosion() {
    Ptr<ParticleSystem> p = create(350);
    const Size win = Director::instance().getWinSize();
    p->setPosition(win.width / 2, win.height / 2);
    p->setDuration(0.1f);
    // 3500 a second for 0.1 s makes up the whole 350. A long first frame cannot exceed that, as
    // update stops at the capacity.
    p->setEmissionRate(350 / 0.1f);
    p->setGravity({0, 0});
    p->setAngle(90);
    p->setAngleVar(360);
    p->setSpeed(70);
    p->setSpeedVar(40);
    p->setRadialAccel(0);
    p->setRadialAccelVar(0);
    p->setTangentialAccel(0);
    p->setTangentialAccelVar(0);
    p->setLife(2);
    p->setLifeVar(0.5f);
    p->setStartSize(15);
    p->setStartSizeVar(10);
    p->setEndSize(kStartSizeEqualToEndSize);
    p->setStartColor({0.7f, 0.1f, 0.2f, 1});
    p->setStartColorVar({0.5f, 0.5f, 0.5f, 0});
    p->setEndColor({0.5f, 0.5f, 0.5f, 0});
    p->setEndColorVar({0.5f, 0.5f, 0.5f, 0});
    p->setBlendAdditive(true);
    return p;
}

// A negative total counts as 0. Shrinking drops the surplus particles at once; the reserve lets
// emission fill the system without reallocating.
void ParticleSystem::setTotalParticles(int total) {
    totalParticles_ = std::max(0, total);
    if (particles_.size() > static_cast<size_t>(totalParticles_)) particles_.resize(totalParticles_);
    particles_.reserve(totalParticles_);
}

void ParticleSystem::setTexture(const std::string& file) {
    // A miss is logged by the cache and leaves null: the particles then show as solid squares.
    texture_ = Director::instance().textureCache().addImage(file);
}

// Starts a new run without reseeding, so a restarted system continues its random sequence rather
// than repeating it.
void ParticleSystem::resetSystem() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitBacklog_ = 0;
}

// Ends emission only: particles already alive go on moving until their life runs out.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitBacklog_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    // Unscheduled rather than paused, so that the scheduler does not keep an emitter taken off
    // stage without cleanup alive.
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::emitParticle() {
    Particle p;
    p.position = sourcePosition_ + Vec2(posVar_.x * randomMinus1To1(), posVar_.y * randomMinus1To1());
    const float direction = degreesToRadians(angle_ + angleVar_ * randomMinus1To1());
    const float speed = speed_ + speedVar_ * randomMinus1To1();
    p.velocity = {std::cos(direction) * speed, std::sin(direction) * speed};
    p.radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
    const float life = std::max(0.0f, life_ + lifeVar_ * randomMinus1To1());
    p.lifeLeft = life;

    // Declarations are evaluated left to right, whereas calls written as arguments of varied would
    // have no fixed order, and a seeded run could then change its colours.
    const float sr = randomMinus1To1(), sg = randomMinus1To1(), sb = randomMinus1To1(),
                sa = randomMinus1To1();
    const float er = randomMinus1To1(), eg = randomMinus1To1(), eb = randomMinus1To1(),
                ea = randomMinus1To1();
    const Color4F start = varied(startColor_, startColorVar_, sr, sg, sb, sa);
    const Color4F end = varied(endColor_, endColorVar_, er, eg, eb, ea);
    const float startSize = std::max(0.0f, startSize_ + startSizeVar_ * randomMinus1To1());
    const float endSize = endSize_ == kStartSizeEqualToEndSize
                              ? startSize
                              : std::max(0.0f, endSize_ + endSizeVar_ * randomMinus1To1());
    p.color = start;
    p.size = startSize;
    if (life > 0) {
        // A particle of no life dies at its first step: it needs no rates.
        const float k = 1 / life;
        // Linear rates that reach the end values just as life runs out: alpha from 1 to 0 over 4 s
        // is -0.25 a second.
        p.colorPerSecond = {(end.r - start.r) * k, (end.g - start.g) * k, (end.b - start.b) * k,
                            (end.a - start.a) * k};
        p.sizePerSecond = (endSize - startSize) * k;
    } else {
        p.colorPerSecond = {0, 0, 0, 0};
    }
    particles_.push_back(p);
}

// Emission comes before the movement loop, so a new particle is already aged and moved by this dt.
void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        const size_t total = static_cast<size_t>(totalParticles_);
        // A full system owes nothing, or it would burst when particles start dying.
        if (particles_.size() < total) emitBacklog_ += static_cast<double>(emissionRate_) * dt;
        // The fraction is carried over: 62.5 a second at 1/60 s owes about 1.04, so one particle
        // is emitted and 0.04 waits.
        while (emitBacklog_ >= 1 && particles_.size() < total) {
            emitParticle();
            emitBacklog_ -= 1;
        }
    }
    if (active_) {
        elapsed_ += dt;
        // A negative duration never ends. The step that crosses the limit has already emitted for
        // its full dt.
        if (duration_ >= 0 && elapsed_ >= duration_) stopSystem();
    }

    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.lifeLeft -= dt;
        if (p.lifeLeft <= 0) {
            // The last particle fills the gap, and i stays put because that one has not been
            // stepped yet. This avoids shifting the array but does not keep the particles' order.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        const Vec2 offset = p.position - sourcePosition_;
        const float distance = offset.length();
        // A particle exactly on the source has no direction; a zero vector avoids dividing by 0
        // and leaves only gravity.
        const Vec2 radial = distance > 0 ? offset * (1 / distance) : Vec2();
        // The radial direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1).
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
        // Velocity changes first and the position then uses the new value, so swapping these lines
        // would alter every path.
        p.velocity += accel * dt;
        p.position += p.velocity * dt;
        p.color.r += p.colorPerSecond.r * dt;
        p.color.g += p.colorPerSecond.g * dt;
        p.color.b += p.colorPerSecond.b * dt;
        p.color.a += p.colorPerSecond.a * dt;
        p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
        ++i;
    }

    // Must stay last: once keep goes out of scope the system may be destroyed, so nothing after
    // this may touch a member.
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && parent_) {
        Ptr<Node> keep(this);  // the parent may hold the last reference
        removeFromParent();
    }
}

void ParticleSystem::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
    if (particles_.empty() || opacity_ == 0) return;
    const AffineTransform toPixel = nodeToWorld.concat(ctx.designToPixel());
    const float opacity = opacity_ / 255.0f;
    // Sized for the worst case; particles of no size are skipped below, and quads counts the
    // entries really filled.
    vertices_.resize(particles_.size() * 4);
    size_t quads = 0;
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        const float half = p.size / 2;
        const Vec2 centre = toPixel.apply(p.position);
        // Only the linear part of the transform is used, so quads turn and scale with the node
        // without being moved twice.
        const Vec2 right{toPixel.a * half, toPixel.b * half};  // image of (half, 0)
        const Vec2 up{toPixel.c * half, toPixel.d * half};     // image of (0, half)
        const uint8_t r = toByte(p.color.r), g = toByte(p.color.g), b = toByte(p.color.b);
        const uint8_t a = toByte(p.color.a * opacity);
        // Node space has y up and textures v down, as in RenderContext::drawQuad.
        const Vec2 corners[4] = {centre - right - up, centre + right - up, centre + right + up,
                                 centre - right + up};
        static constexpr Vec2 kUvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        Vertex* v = &vertices_[quads * 4];
        for (int i = 0; i < 4; ++i) {
            v[i].position = corners[i];
            v[i].r = r;
            v[i].g = g;
            v[i].b = b;
            v[i].a = a;
            v[i].uv = kUvs[i];
        }
        ++quads;
    }
    if (quads == 0) return;
    // The pattern does not depend on the particles, so the buffer only grows and is reused. The
    // second quad starts at 6 / 6 * 4 = 4 and gives 4, 5, 6, 4, 6, 7.
    while (indices_.size() < quads * 6) {
        const int base = static_cast<int>(indices_.size() / 6 * 4);
        for (int offset : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + offset);
    }
    ctx.renderer().drawTriangles(texture_, vertices_.data(), static_cast<int>(quads * 4), indices_.data(),
                                 static_cast<int>(quads * 6),
                                 additive_ ? BlendMode::Additive : BlendMode::Normal);
}

}  // namespace engine
